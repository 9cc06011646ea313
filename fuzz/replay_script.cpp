// A replay script through the whole replay (shell, board, menus and the computer's moves),
// without GL, over the generated text atlas. Scripts are cut at 24 lines: a line after the
// strongest opponent was chosen can take a two-second search.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <sstream>
#include <string>

#include "app/replay.h"
#include "board/assets/asset_source.h"
#include "rules/notation.h"
#include "ui/text/text_atlas.h"

namespace {

constexpr int kMaxLines = 24;

const chess::ui::TextAtlas& atlas() {
    static const chess::ui::TextAtlas loaded = [] {
        chess::DirectoryAssetSource source(ZIRN_ASSET_DIR);
        return chess::ui::TextAtlas::load(source);
    }();
    return loaded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string script(reinterpret_cast<const char*>(data), size);
    std::size_t at = 0;
    for (int line = 0; line < kMaxLines && at != std::string::npos; ++line) {
        at = script.find('\n', at);
        if (at != std::string::npos) ++at;
    }
    if (at != std::string::npos) script.resize(at);

    chess::ReplayRequest request;
    request.script = "fuzz.replay";
    request.start = chess::rules::startPosition();
    std::istringstream stream(script);
    try {
        chess::runReplay(request, atlas(), stream);
    } catch (const std::exception&) {
        // The program prints these as its FAIL line.
    }
    return 0;
}
