#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "net/http_client.h"

namespace chess::testing {

// An HTTP client whose answers the test scripts: every form post is recorded and answered by
// the script (status 0 "no script" when none is set). A held gate makes posts wait until it is
// opened, so a test can line threads up behind a request in flight.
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
        Script answer;
        Post post{url, form};
        {
            std::unique_lock lock(mutex_);
            posts_.push_back(post);
            changed_.notify_all();
            changed_.wait(lock, [&] { return !gateHeld_; });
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
