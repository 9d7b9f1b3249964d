// The "Add to Calendar" window: the proposed event, editable, with Cancel and Add to Calendar.
// Non-modal; every calendar request gets its own.
#pragma once

#include <QDialog>

#include <functional>
#include <optional>

#include "app/core/send/event_draft.h"

class QCheckBox;
class QDateTimeEdit;
class QFormLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace velmora::app {

class EventDraftView : public QDialog {
    Q_OBJECT
  public:
    // `done` gets the draft as edited for "Add to Calendar", none for "Cancel" (or Escape); it
    // runs at most once. Closing the window with its close button calls nothing: the draft is
    // dropped. The caller closes the window when it is done with it.
    using Done = std::function<void(std::optional<EventDraft>)>;

    EventDraftView(EventDraft draft, Done done, QWidget* parent = nullptr);

    const EventDraft& draft() const { return draft_; }

    static constexpr int kWidth = 420;
    // When a new start leaves the end not after it, the end moves to this long after the start.
    static constexpr qint64 kEndAfterStartSeconds = 3600;

  protected:
    void closeEvent(QCloseEvent* event) override;
    // Escape, the cancel action.
    void reject() override;

  private:
    void showDraft();
    void startChanged(const QDateTime& start);
    void allDayChanged(bool allDay);
    void updateNotesHeight();
    void fitToContent();
    void updateAddButton();
    void finish(std::optional<EventDraft> result);

    EventDraft draft_;
    Done done_;
    bool finished_ = false;

    QFormLayout* form_ = nullptr;
    QLineEdit* title_ = nullptr;
    QCheckBox* allDay_ = nullptr;
    QDateTimeEdit* start_ = nullptr;
    QDateTimeEdit* end_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* add_ = nullptr;
};

}  // namespace velmora::app
