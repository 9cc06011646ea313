// The browser's return to the redirect URI on any bytes: the request target, an app
// redirect, the query and its check.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "net/oidc_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace chess::net;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)percentDecode(text);
    for (const auto& callback :
         {parseCallbackTarget(text), parseCallbackQuery(text), parseAppRedirect(text, "org.zirn.chess:/oauth")}) {
        if (!callback) continue;
        const std::string reason = checkCallback(*callback, "state", "https://login.example/realms/zirn");
        for (const char c : reason)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
        if (reason.empty() && (callback->code.empty() || callback->state != "state")) std::abort();
    }
    return 0;
}
