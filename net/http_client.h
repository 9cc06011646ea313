#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

namespace chess::net {

// The largest answer body a request takes in. A longer answer ends the transfer with a
// "curl: …" failure, so a broken or hostile server cannot make the game hold gigabytes.
constexpr std::size_t kMaxAnswerBytes = 16u << 20;

struct HttpRequest {
    std::string method = "GET";  // upper case; only POST and PUT carry the body
    std::string url;
    std::string bearerToken;  // empty: no Authorization header
    std::string body;
    std::string contentType;                    // empty: none (and for POST/PUT, not libcurl's form type)
    int timeoutMs = 20000;                      // the whole request
    const std::atomic<bool>* cancel = nullptr;  // aborts the transfer once it reads true
};

struct HttpResponse {
    int status = 0;     // 0: no answer
    std::string body;   // empty whenever status is 0
    std::string error;  // why there is no answer
};

// The request a form post sends: a POST of an already encoded form body. A caller that must be
// able to abort the post sets `cancel` and hands it to `send`.
HttpRequest formRequest(const std::string& url, const std::string& formBody);

class HttpClient {
public:
    virtual ~HttpClient() {}
    virtual HttpResponse postForm(const std::string& url, const std::string& formBody) = 0;
    // A client that was never wired for API requests refuses them without touching the network.
    virtual HttpResponse send(const HttpRequest& request);
};

// The libcurl client. libcurl itself is opened on the first request of the process.
std::unique_ptr<HttpClient> makeHttpClient();

}  // namespace chess::net
