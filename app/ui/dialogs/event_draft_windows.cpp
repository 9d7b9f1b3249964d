#include "app/ui/dialogs/event_draft_windows.h"

#include <QGuiApplication>
#include <QScreen>

#include <memory>
#include <utility>

#include "app/ui/dialogs/event_draft_view.h"

namespace velmora::app {

EventDraftWindows::~EventDraftWindows() {
    for (const QPointer<EventDraftView>& window : std::as_const(windows_)) delete window.data();
}

EventDraftView* EventDraftWindows::calendarWindow() const { return calendarWindow_.data(); }

void EventDraftWindows::present(const EventDraft& draft, Done done) {
    auto shown = std::make_shared<QPointer<EventDraftView>>();
    auto* window = new EventDraftView(
        draft, [shown, done = std::move(done)](std::optional<EventDraft> result) {
            if (*shown) (*shown)->close();
            if (done) done(std::move(result));
        });
    *shown = window;
    window->setAttribute(Qt::WA_DeleteOnClose);
    calendarWindow_ = window;
    windows_.removeAll(nullptr);
    windows_.append(window);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        window->move(screen->availableGeometry().center() - window->rect().center());
    }
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace velmora::app
