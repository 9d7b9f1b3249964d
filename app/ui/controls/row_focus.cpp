/*
 * Carries keyboard focus across a rebuild of a list's rows. The constructor records the index of
 * the row holding focus and the object name of the focused control, and restore() looks for a
 * control of that name in the new row at that index, or the last row when fewer remain. RowFocus
 * must be made before the old rows go and restore() called once the new rows exist.
 */
#include "app/ui/controls/row_focus.h"

#include <QApplication>
#include <QWidget>

namespace velmora::app {
namespace {

bool canTakeFocus(const QWidget* widget) {
    // isHidden() reads the widget's own flag, so a control in a row not yet shown still counts.
    return widget != nullptr && widget->isEnabled() && !widget->isHidden() &&
           widget->focusPolicy() != Qt::NoFocus;
}

QWidget* controlIn(QWidget* row, const QString& name) {
    if (!name.isEmpty()) {
        if (auto* same = row->findChild<QWidget*>(name); canTakeFocus(same)) return same;
    }
    // Without a match by name, the first enabled control reachable by Tab, in findChildren()
    // order.
    for (QWidget* child : row->findChildren<QWidget*>()) {
        if (canTakeFocus(child) && (child->focusPolicy() & Qt::TabFocus)) return child;
    }
    return nullptr;
}

}  // namespace

RowFocus::RowFocus(const std::vector<QWidget*>& rows) {
    QWidget* focused = QApplication::focusWidget();
    if (focused == nullptr) return;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] != nullptr && rows[i]->isAncestorOf(focused)) {
            row_ = int(i);
            // A compound control's inner field stands for the control (a time field's editor).
            QWidget* control = focused;
            // Climbs to the first named widget, stopping at the row's direct child.
            while (control->objectName().isEmpty() && control->parentWidget() != rows[i]) {
                control = control->parentWidget();
            }
            control_ = control->objectName();
            // Hiding a focused row would hand the focus to whatever comes next in the window.
            focused->clearFocus();
            return;
        }
    }
}

void RowFocus::restore(const std::vector<QWidget*>& rows, QWidget* fallback) const {
    if (row_ < 0) return;
    QWidget* target = nullptr;
    if (!rows.empty()) {
        target =
            controlIn(rows[std::min<std::size_t>(std::size_t(row_), rows.size() - 1)], control_);
    }
    // No rows, or no control that can take focus, hands the focus to the fallback.
    if (target == nullptr) target = fallback;
    if (target != nullptr) target->setFocus(Qt::OtherFocusReason);
}

}  // namespace velmora::app
