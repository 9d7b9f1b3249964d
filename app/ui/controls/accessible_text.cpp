/*
 * Changes what assistive technology reports for plain widgets. It adds a row's name as a
 * description, shows the accessible name through a tooltip event filter, and installs an
 * accessible factory. That factory makes a button marked with a dynamic property report as a radio
 * button. It is installed once per process and declines any unmarked object, so other widgets keep
 * their usual interfaces.
 */
#include "app/ui/controls/accessible_text.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

namespace velmora::app {
namespace {

class NameToolTip final : public QObject {
  public:
    explicit NameToolTip(QWidget* control) : QObject(control) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Other events pass through. The tooltip event is consumed so that no other tooltip
        // appears.
        if (event->type() != QEvent::ToolTip) return false;
        auto* control = static_cast<QWidget*>(watched);
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), control->accessibleName(),
                           control);
        return true;
    }
};

constexpr char kRadioProperty[] = "velmoraReadsAsRadioButton";

class RadioButtonAccessible final : public QAccessibleWidget {
  public:
    explicit RadioButtonAccessible(QAbstractButton* button)
        : QAccessibleWidget(button, QAccessible::RadioButton) {}

    QString text(QAccessible::Text kind) const override {
        QString text = QAccessibleWidget::text(kind);
        // When no accessible name was set, this falls back to the button's label with ampersands
        // removed, so "&Day" is read as "Day".
        if (kind == QAccessible::Name && text.isEmpty()) {
            text = button()->text();
            text.remove(u'&');
        }
        return text;
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = button()->isChecked();
        return state;
    }
    QStringList actionNames() const override {
        // The press action is listed first, and doAction maps it to click(), which toggles the
        // button the way a mouse click would.
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == pressAction()) {
            button()->click();
        } else {
            QAccessibleWidget::doAction(action);
        }
    }

  private:
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

QAccessibleInterface* radioButtonAccessible(const QString&, QObject* object) {
    auto* button = qobject_cast<QAbstractButton*>(object);
    // Returning null leaves the object to Qt's other factories and its built-in interface.
    if (button == nullptr || !button->property(kRadioProperty).toBool()) return nullptr;
    return new RadioButtonAccessible(button);
}

}  // namespace

void readAsRadioButton(QAbstractButton* button) {
    // Once for the process: Qt keeps the factories for as long as it runs.
    static const bool kInstalled = (QAccessible::installFactory(radioButtonAccessible), true);
    Q_UNUSED(kInstalled);
    button->setProperty(kRadioProperty, true);
    // An interface made before (when the button was made, while a screen reader listens) would
    // stay in Qt's cache as a check box's.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(button);
    // Only a cached interface with another role is dropped. The next query makes a new one through
    // the factory.
    if (made != nullptr && made->role() != QAccessible::RadioButton) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    }
}

void describeAsPartOf(QWidget* row, const QString& rowName) {
    for (QWidget* control : row->findChildren<QWidget*>()) {
        if (control->focusPolicy() == Qt::NoFocus) continue;
        if (control->accessibleName().contains(rowName)) continue;
        control->setAccessibleDescription(rowName);
    }
}

void showNameAsToolTip(QWidget* control) {
    control->setToolTip(QString());
    control->installEventFilter(new NameToolTip(control));
}

}  // namespace velmora::app
