#include "app/ui/controls/wheel_focus.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace velmora::app {
namespace {

// Leaves a wheel turned over an unfocused control to the widgets around it.
class WheelPassThrough final : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Wheel && !static_cast<QWidget*>(watched)->hasFocus()) {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void takeWheelOnlyWhenFocused(QWidget* control) {
    // Pickers and time fields would otherwise take focus from the wheel itself.
    control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(new WheelPassThrough(control));
}

}  // namespace velmora::app
