#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "net/http_client.h"

namespace chess::testing {

// An HTTP client whose answers the test scripts: every form post is recorded and answered by
// the script (status 0 "no script" when none is set). A held gate makes posts wait until it is
// opened, so a test can line threads up behind a request in flight; a post sent with a cancel
// flag stops waiting once the flag is set and fails the way an aborted transfer does.
class ScriptedHttpClient final : public net::HttpClient {
public:
    struct Post {
        std::string url;
        std::string form;
    };
    using Script = std::function<net::HttpResponse(const Post&)>;

    void script(Script answer) {
        const std::lock_guard lock(mutex_);
        script_ = std::move(answer);
    }
    // Every post answers the same.
    void answerAll(net::HttpResponse response) {
        script([response](const Post&) { return response; });
    }

    void holdGate() {
        const std::lock_guard lock(mutex_);
        gateHeld_ = true;
    }
    void openGate() {
        {
            const std::lock_guard lock(mutex_);
            gateHeld_ = false;
        }
        changed_.notify_all();
    }
    // Waits (bounded) until `count` posts have arrived; false when they did not.
    bool waitForPosts(std::size_t count, std::chrono::milliseconds patience = std::chrono::seconds(10)) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, patience, [&] { return posts_.size() >= count; });
    }

    std::vector<Post> posts() const {
        const std::lock_guard lock(mutex_);
        return posts_;
    }
    std::size_t postCount() const {
        const std::lock_guard lock(mutex_);
        return posts_.size();
    }

    net::HttpResponse postForm(const std::string& url, const std::string& form) override {
        return send(net::formRequest(url, form));
    }

    // Only form posts are scripted; anything else is refused like a client without API requests.
    net::HttpResponse send(const net::HttpRequest& request) override {
        const net::HttpRequest form = net::formRequest(request.url, request.body);
        if (request.method != form.method || request.contentType != form.contentType || !request.bearerToken.empty())
            return net::HttpClient::send(request);
        auto cancelled = [&] { return request.cancel && request.cancel->load(); };
        Script answer;
        Post post{request.url, request.body};
        {
            std::unique_lock lock(mutex_);
            posts_.push_back(post);
            changed_.notify_all();
            // The flag is set from another thread without this lock, hence the short slices.
            while (gateHeld_ && !cancelled()) changed_.wait_for(lock, std::chrono::milliseconds(20));
            if (cancelled()) return {0, {}, "curl: Operation was aborted by an application callback"};
            answer = script_;
        }
        if (!answer) return {0, {}, "no script"};
        return answer(post);
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Post> posts_;
    Script script_;
    bool gateHeld_ = false;
};

}  // namespace chess::testing
