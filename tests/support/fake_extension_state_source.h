// A browser stand-in for extension state: answers as each test tells it, and records every
// question with the interface it came through.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/platform/browsers/extension_state_source.h"

namespace velmora::testing {

class FakeExtensionStateSource final : public app::ExtensionStateSource {
  public:
    enum class Reply {
        enabled,
        disabled,
        noState,        // no state object, as the browser gives with an error
        never,          // the completion is dropped unanswered
        twice,          // enabled, then disabled: a faulty source
        onOtherThread,  // enabled, from a thread of its own
        held,           // kept until the test calls answerHeld()
    };

    struct Question {
        bool contentBlocker;
        std::string identifier;
        bool operator==(const Question&) const = default;
    };

    ~FakeExtensionStateSource() override {
        for (auto& thread : threads_) thread.join();
    }

    void replyToAll(Reply reply) {
        std::lock_guard lock(mutex_);
        defaultReply_ = reply;
    }
    void reply(const std::string& identifier, Reply reply) {
        std::lock_guard lock(mutex_);
        replies_[identifier] = reply;
    }
    // The browser that enabled and disabled answers name; none by default.
    void answerFrom(std::string browser) {
        std::lock_guard lock(mutex_);
        browser_ = std::move(browser);
    }

    void stateOfContentBlocker(const std::string& identifier, Completion completion) override {
        ask({true, identifier}, std::move(completion));
    }
    void stateOfExtension(const std::string& identifier, Completion completion) override {
        ask({false, identifier}, std::move(completion));
    }

    std::vector<Question> questions() const {
        std::lock_guard lock(mutex_);
        return questions_;
    }

    std::size_t heldCount() const {
        std::lock_guard lock(mutex_);
        return held_.size();
    }
    // Answers the oldest held question.
    void answerHeld(std::optional<app::ExtensionState> state) {
        Completion completion;
        {
            std::lock_guard lock(mutex_);
            completion = std::move(held_.front());
            held_.erase(held_.begin());
        }
        completion(state);
    }

  private:
    void ask(Question question, Completion completion) {
        Reply reply;
        std::string browser;
        {
            std::lock_guard lock(mutex_);
            questions_.push_back(question);
            const auto found = replies_.find(question.identifier);
            reply = found == replies_.end() ? defaultReply_ : found->second;
            browser = browser_;
            if (reply == Reply::held) {
                held_.push_back(std::move(completion));
                return;
            }
            if (reply == Reply::onOtherThread) {
                threads_.emplace_back([completion, browser] {
                    completion(app::ExtensionState{true, browser});
                });
                return;
            }
        }
        switch (reply) {
            case Reply::enabled:
                return completion(app::ExtensionState{true, browser});
            case Reply::disabled:
                return completion(app::ExtensionState{false, browser});
            case Reply::noState:
                return completion(std::nullopt);
            case Reply::twice:
                completion(app::ExtensionState{true, browser});
                return completion(app::ExtensionState{false, browser});
            default:
                return;
        }
    }

    mutable std::mutex mutex_;
    Reply defaultReply_ = Reply::noState;
    std::map<std::string, Reply> replies_;
    std::string browser_;
    std::vector<Question> questions_;
    std::vector<Completion> held_;
    std::vector<std::thread> threads_;
};

}  // namespace velmora::testing
