// A notification centre for tests: keeps the authorisation questions until the test answers
// them, and records the notifications instead of showing them.
#pragma once

#include <QList>

#include <deque>
#include <functional>
#include <utility>

#include "app/platform/notifications/user_notifications.h"

namespace velmora::testing {

class FakeUserNotificationCenter final : public app::UserNotificationCenter {
  public:
    void requestAuthorization(std::function<void(bool granted)> answer) override {
        ++authorizationRequests;
        questions_.push_back(std::move(answer));
    }

    void add(const app::UserNotification& notification) override { added.append(notification); }

    // Answers every question asked so far.
    void answerAll(bool granted) {
        while (!questions_.empty()) {
            auto answer = std::move(questions_.front());
            questions_.pop_front();
            answer(granted);
        }
    }

    void click(const QString& url) { emit activated(url); }

    int authorizationRequests = 0;
    QList<app::UserNotification> added;

  private:
    std::deque<std::function<void(bool)>> questions_;
};

}  // namespace velmora::testing
