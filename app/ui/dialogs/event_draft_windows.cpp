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
    auto pending = std::make_shared<Done>(std::move(done));
    auto* window = new EventDraftView(draft, [shown, pending](std::optional<EventDraft> result) {
        if (*shown) (*shown)->close();
        if (auto answer = std::exchange(*pending, nullptr)) answer(std::move(result));
    });
    *shown = window;
    // Closed without an answer: dropped, but only once the window is gone, so that a quit,
    // which closes every window before aboutToQuit, still finds the draft shown.
    QObject::connect(window, &QObject::destroyed, [pending] {
        if (auto answer = std::exchange(*pending, nullptr)) answer(std::nullopt);
    });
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
