#pragma once

// A scripted HTTP client for the online workers' thread tests: it records every request, answers
// through a function the test sets, and can hold requests until the test releases them, either
// ending a held request early when its cancel flag is raised (as libcurl does) or ignoring it
// (a transfer stuck where the flag is not read).
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/http_client.h"

namespace chess::net::testing {

using namespace std::chrono_literals;

// Waits for a condition with a generous bound; true once it held.
template <class Condition>
bool eventually(Condition condition, std::chrono::milliseconds bound = 20s) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

struct SeenRequest {
    std::string method, url, bearerToken, body, contentType;
    int timeoutMs = 0;
    bool hasCancel = false;
    std::chrono::steady_clock::time_point at;
    // "METHOD path", the URL without the base, with " body" when there is one.
    std::string line(const std::string& base) const {
        std::string text = method + " " + (url.rfind(base, 0) == 0 ? url.substr(base.size()) : url);
        if (!body.empty()) text += " " + body;
        return text;
    }
};

class FakeClient : public HttpClient {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    explicit FakeClient(std::string base = "http://svc/api/v1") : base_(std::move(base)) {}

    HttpResponse postForm(const std::string&, const std::string&) override { return {0, {}, "no forms here"}; }

    HttpResponse send(const HttpRequest& request) override {
        Handler handler;
        bool hold = false, honour = false;
        {
            std::unique_lock lock(mutex_);
            SeenRequest seen{
                request.method,      request.url,       request.bearerToken,       request.body,
                request.contentType, request.timeoutMs, request.cancel != nullptr, std::chrono::steady_clock::now()};
            seen_.push_back(std::move(seen));
            handler = handler_;
            if (holdNext_ > 0) {
                --holdNext_;
                hold = true;
                honour = honourCancel_;
            }
            if (hold) {
                ++held_;
                // Nobody signals a raised cancel flag, so it is read every few milliseconds.
                while (!released_ && !(honour && request.cancel && request.cancel->load()))
                    changed_.wait_for(lock, 2ms);
                --held_;
                if (!released_) return {0, {}, "cancelled"};
            }
        }
        return handler ? handler(request) : HttpResponse{200, "{}", {}};
    }

    void answer(Handler handler) {
        std::lock_guard lock(mutex_);
        handler_ = std::move(handler);
    }
    // The next count requests wait until release (or, when honourCancel, until their cancel flag).
    void holdNext(int count, bool honourCancel) {
        std::lock_guard lock(mutex_);
        holdNext_ = count;
        honourCancel_ = honourCancel;
        released_ = false;
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
    }
    int held() const {
        std::lock_guard lock(mutex_);
        return held_;
    }
    std::vector<SeenRequest> requests() const {
        std::lock_guard lock(mutex_);
        return seen_;
    }
    std::size_t count() const {
        std::lock_guard lock(mutex_);
        return seen_.size();
    }
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const SeenRequest& r : requests()) out.push_back(r.line(base_));
        return out;
    }
    bool awaitCount(std::size_t n) const {
        return eventually([&] { return count() >= n; });
    }
    bool awaitHeld() const {
        return eventually([&] { return held() > 0; });
    }

private:
    const std::string base_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    Handler handler_;
    std::vector<SeenRequest> seen_;
    int holdNext_ = 0;
    bool honourCancel_ = false;
    bool released_ = false;
    int held_ = 0;
};

// Runs a worker's stop on a thread of its own; true when it returned within a generous bound.
// A stop still waiting past the bound gets the held request released, so the test ends.
inline bool stopsPromptly(const std::function<void()>& stop, FakeClient& client) {
    auto stopped = std::async(std::launch::async, stop);
    const bool prompt = stopped.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    if (!prompt) client.release();
    stopped.wait();
    return prompt;
}

// A log sink the workers may call from any thread.
class LogLines {
public:
    std::function<void(const std::string&)> sink() {
        return [this](const std::string& line) {
            std::lock_guard lock(mutex_);
            lines_.push_back(line);
        };
    }
    std::vector<std::string> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    bool has(const std::string& line) const {
        for (const std::string& l : lines())
            if (l == line) return true;
        return false;
    }
    bool awaitLine(const std::string& line) const {
        return eventually([&] { return has(line); });
    }
    // Every line so far, one a line, for failure messages.
    std::string text() const {
        std::string all;
        for (const std::string& l : lines()) all += l + '\n';
        return all;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace chess::net::testing
