// The libcurl client. libcurl is opened with dlopen on the first request, never linked, so
// the game starts and plays offline on a machine without it.
#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <mutex>

#include "net/http_client.h"

namespace chess::net {
namespace {

// The entry points a request uses, filled once per process. The library stays open.
struct CurlLibrary {
    CURL* (*easyInit)() = nullptr;
    CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easyPerform)(CURL*) = nullptr;
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
    void (*easyCleanup)(CURL*) = nullptr;
    const char* (*easyStrerror)(CURLcode) = nullptr;
    curl_slist* (*slistAppend)(curl_slist*, const char*) = nullptr;
    void (*slistFreeAll)(curl_slist*) = nullptr;
    // The multi interface, for transfers that a flag may cancel; all null in a libcurl too old
    // for curl_multi_poll, where such transfers run through the easy interface instead.
    CURLM* (*multiInit)() = nullptr;
    CURLMcode (*multiAddHandle)(CURLM*, CURL*) = nullptr;
    CURLMcode (*multiPerform)(CURLM*, int*) = nullptr;
    CURLMcode (*multiPoll)(CURLM*, curl_waitfd*, unsigned, int, int*) = nullptr;
    CURLMsg* (*multiInfoRead)(CURLM*, int*) = nullptr;
    CURLMcode (*multiRemoveHandle)(CURLM*, CURL*) = nullptr;
    CURLMcode (*multiCleanup)(CURLM*) = nullptr;
    std::string error;  // empty: loaded
};

// Never destroyed: a request still in flight on a thread left running at exit (the inbox's long
// poll) reads it while the exit-time destructors run.
CurlLibrary& curlLibrary() {
    static CurlLibrary& library = *new CurlLibrary;
    return library;
}

std::once_flag curlLoaded;

template <class Function>
bool lookUp(void* library, const char* name, Function& out) {
    out = reinterpret_cast<Function>(dlsym(library, name));
    return out != nullptr;
}

std::size_t writeBody(char* data, std::size_t size, std::size_t count, void* target) {
    auto* body = static_cast<std::string*>(target);
    const std::size_t bytes = size * count;
    if (bytes > kMaxAnswerBytes - body->size()) return 0;  // a short count aborts the transfer
    body->append(data, bytes);
    return bytes;
}

int checkCancel(void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0;
}

// How often a cancellable transfer looks at its flag while it waits for the network. The easy
// interface asks only about once a second, which a player feels at exit.
constexpr int kCancelCheckMs = 50;

// Runs the transfer through a multi handle of its own, waking every kCancelCheckMs to look at
// the flag; the transfer's own result, or the callback's abort when the flag ended it.
CURLcode performCancellable(const CurlLibrary& curl, CURL* handle, const std::atomic<bool>& cancel) {
    CURLM* multi = curl.multiInit ? curl.multiInit() : nullptr;
    if (!multi || curl.multiAddHandle(multi, handle) != CURLM_OK) {
        if (multi) curl.multiCleanup(multi);
        return curl.easyPerform(handle);
    }
    CURLcode result = CURLE_ABORTED_BY_CALLBACK;
    for (int running = 1; running > 0 && !cancel.load();) {
        if (curl.multiPerform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (running > 0) curl.multiPoll(multi, nullptr, 0, kCancelCheckMs, nullptr);
    }
    int queued = 0;
    while (CURLMsg* message = curl.multiInfoRead(multi, &queued))
        if (message->msg == CURLMSG_DONE && message->easy_handle == handle) result = message->data.result;
    curl.multiRemoveHandle(multi, handle);
    curl.multiCleanup(multi);
    return result;
}

class CurlClient final : public HttpClient {
public:
    ~CurlClient() override {}

    HttpResponse postForm(const std::string& url, const std::string& formBody) override {
        return send(formRequest(url, formBody));
    }

    HttpResponse send(const HttpRequest& request) override;
};

}  // namespace

void loadCurl() {
    CurlLibrary& curl = curlLibrary();
    void* library = dlopen("libcurl.so.4", RTLD_NOW);
    if (!library) library = dlopen("libcurl-gnutls.so.4", RTLD_NOW);
    if (!library) {
        curl.error = "libcurl.so.4 not found";
        return;
    }
    CURLcode (*globalInit)(long) = nullptr;
    const bool complete =
        lookUp(library, "curl_easy_init", curl.easyInit) && lookUp(library, "curl_easy_setopt", curl.easySetopt) &&
        lookUp(library, "curl_easy_perform", curl.easyPerform) &&
        lookUp(library, "curl_easy_getinfo", curl.easyGetinfo) &&
        lookUp(library, "curl_easy_cleanup", curl.easyCleanup) &&
        lookUp(library, "curl_easy_strerror", curl.easyStrerror) &&
        lookUp(library, "curl_slist_append", curl.slistAppend) &&
        lookUp(library, "curl_slist_free_all", curl.slistFreeAll) && lookUp(library, "curl_global_init", globalInit);
    if (!complete) {
        curl.error = "libcurl.so.4 lacks a function";
        return;
    }
    CurlLibrary multi = curl;
    if (lookUp(library, "curl_multi_init", multi.multiInit) &&
        lookUp(library, "curl_multi_add_handle", multi.multiAddHandle) &&
        lookUp(library, "curl_multi_perform", multi.multiPerform) &&
        lookUp(library, "curl_multi_poll", multi.multiPoll) &&
        lookUp(library, "curl_multi_info_read", multi.multiInfoRead) &&
        lookUp(library, "curl_multi_remove_handle", multi.multiRemoveHandle) &&
        lookUp(library, "curl_multi_cleanup", multi.multiCleanup))
        curl = multi;
    globalInit(CURL_GLOBAL_ALL);
}

namespace {

HttpResponse CurlClient::send(const HttpRequest& request) {
    HttpResponse response;
    std::call_once(curlLoaded, loadCurl);
    const CurlLibrary& curl = curlLibrary();
    if (!curl.error.empty()) {
        response.error = curl.error;
        return response;
    }
    CURL* handle = curl.easyInit();
    if (!handle) {
        response.error = "curl_easy_init failed";
        return response;
    }

    const bool sendsBody = request.method == "POST" || request.method == "PUT";
    curl_slist* headers = nullptr;
    auto addHeader = [&](const std::string& line) {
        // On a failed append libcurl keeps the old list, which must still be freed.
        if (curl_slist* longer = curl.slistAppend(headers, line.c_str())) headers = longer;
    };
    if (!request.contentType.empty())
        addHeader("Content-Type: " + request.contentType);
    else if (sendsBody)
        addHeader("Content-Type:");  // no Content-Type at all rather than libcurl's form type
    if (!request.bearerToken.empty()) addHeader("Authorization: Bearer " + request.bearerToken);
    addHeader("Accept: application/json");

    curl.easySetopt(handle, CURLOPT_URL, request.url.c_str());
    if (sendsBody) {
        curl.easySetopt(handle, CURLOPT_POSTFIELDS, request.body.data());
        curl.easySetopt(handle, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
        if (request.method == "PUT") curl.easySetopt(handle, CURLOPT_CUSTOMREQUEST, "PUT");
    } else if (request.method != "GET") {
        curl.easySetopt(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    curl.easySetopt(handle, CURLOPT_HTTPHEADER, headers);
    curl.easySetopt(handle, CURLOPT_WRITEFUNCTION, &writeBody);
    curl.easySetopt(handle, CURLOPT_WRITEDATA, static_cast<void*>(&response.body));
    curl.easySetopt(handle, CURLOPT_USERAGENT, "Zirn Chess");
    curl.easySetopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::min(request.timeoutMs, 10000)));
    curl.easySetopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutMs));
    curl.easySetopt(handle, CURLOPT_NOSIGNAL, 1L);
    if (request.cancel) {
        curl.easySetopt(handle, CURLOPT_NOPROGRESS, 0L);
        curl.easySetopt(handle, CURLOPT_XFERINFOFUNCTION, &checkCancel);
        curl.easySetopt(handle, CURLOPT_XFERINFODATA, const_cast<void*>(static_cast<const void*>(request.cancel)));
    }

    const CURLcode result =
        request.cancel ? performCancellable(curl, handle, *request.cancel) : curl.easyPerform(handle);
    if (result == CURLE_OK) {
        long status = 0;
        curl.easyGetinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        response.status = static_cast<int>(status);
    } else {
        response.error = std::string("curl: ") + curl.easyStrerror(result);
        response.body.clear();
    }
    curl.easyCleanup(handle);
    curl.slistFreeAll(headers);
    return response;
}

}  // namespace

std::unique_ptr<HttpClient> makeHttpClient() { return std::make_unique<CurlClient>(); }

}  // namespace chess::net
