// An access prompt for tests: keeps every question it was asked, open until the test answers
// it as the user would.
#pragma once

#include <QList>
#include <QString>

#include <utility>

#include "app/platform/calendar/access_prompt.h"

namespace velmora::testing {

class FakeAccessPrompt final : public app::AccessPrompt {
  public:
    struct Question {
        app::CalendarEntityType type;
        QString folder;
    };

    void ask(app::CalendarEntityType type, const QString& folder, Answer answered,
             WentAway unanswered) override {
        asked.append({type, folder});
        open_.append({type, {std::move(answered), std::move(unanswered)}});
    }

    // Answers the oldest open question about `type` as the user would. False when none is open.
    bool answer(app::CalendarEntityType type, bool allowed) {
        for (qsizetype i = 0; i < open_.size(); ++i) {
            if (open_[i].first != type) continue;
            Answer answered = open_.takeAt(i).second.first;
            if (answered) answered(allowed);
            return true;
        }
        return false;
    }

    // The oldest open question about `type` goes away unanswered, as when its window is closed
    // or the app quits. False when none is open.
    bool goAway(app::CalendarEntityType type) {
        for (qsizetype i = 0; i < open_.size(); ++i) {
            if (open_[i].first != type) continue;
            WentAway unanswered = open_.takeAt(i).second.second;
            if (unanswered) unanswered();
            return true;
        }
        return false;
    }

    qsizetype openCount() const { return open_.size(); }

    // Every question asked so far, oldest first.
    QList<Question> asked;

  private:
    QList<std::pair<app::CalendarEntityType, std::pair<Answer, WentAway>>> open_;
};

}  // namespace velmora::testing
