// A page text source whose answers the test gives by hand, in the order the pages were asked.
#pragma once

#include <QString>
#include <QUrl>

#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "app/core/watch/page_text_source.h"

namespace velmora::testing {

class FakePageTextSource final : public app::PageTextSource {
  public:
    struct Request {
        QUrl url;
        QString selector;
    };

    void text(const QUrl& url, const QString& selector, TextAnswer answer) override {
        requests.push_back({url, selector});
        pending_.push_back(std::move(answer));
    }

    // Answers the oldest unanswered request; false when none is waiting.
    bool answer(std::optional<QString> text) {
        if (pending_.empty()) return false;
        TextAnswer next = std::move(pending_.front());
        pending_.pop_front();
        next(std::move(text));
        return true;
    }

    std::size_t waiting() const { return pending_.size(); }

    std::vector<Request> requests;

  private:
    std::deque<TextAnswer> pending_;
};

}  // namespace velmora::testing
