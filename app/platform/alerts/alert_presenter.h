// The app's alerts, as the models see them: a message, buttons, and the button the user chose.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace velmora::app {

struct Alert {
    QString messageText;
    // Shown below the message; none when empty.
    QString informativeText;
    // In order; the first is the default. Escape and closing the window choose the last.
    QStringList buttons;

    bool operator==(const Alert&) const = default;
};

class AlertPresenter {
  public:
    virtual ~AlertPresenter() = default;
    // Brings the app to the front and shows `alert` without blocking the caller. Every text is
    // shown as plain text, never as markup. `closed` runs once, on the main thread, with the
    // index of the button the user chose.
    virtual void present(const Alert& alert, std::function<void(int button)> closed) = 0;
};

}  // namespace velmora::app
