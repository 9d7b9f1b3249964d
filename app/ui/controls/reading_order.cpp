#include "app/ui/controls/reading_order.h"

#include <QLayout>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QWidget>

#include <unordered_set>
#include <vector>

namespace velmora::app {
namespace {

bool takesTabFocus(const QWidget* widget) {
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

class ReadingOrder {
  public:
    std::vector<QWidget*> stops;

    void visit(QWidget* widget) {
        if (!seen_.insert(widget).second) return;
        // Another window (a dialog) has a Tab chain of its own.
        if (widget->isWindow() && seen_.size() > 1) return;
        // A control's own parts (a spin box's field, a list's viewport) keep their place
        // behind it; a page that scrolls is a stop of its own and holds the page's controls.
        if (takesTabFocus(widget)) stops.push_back(widget);
        if (auto* scroll = qobject_cast<QScrollArea*>(widget)) {
            if (scroll->widget() != nullptr) visit(scroll->widget());
            return;
        }
        if (takesTabFocus(widget)) return;
        if (auto* split = qobject_cast<QSplitter*>(widget)) {
            for (int i = 0; i < split->count(); ++i) visit(split->widget(i));
        } else if (auto* stack = qobject_cast<QStackedWidget*>(widget)) {
            for (int i = 0; i < stack->count(); ++i) visit(stack->widget(i));
        } else if (widget->layout() != nullptr) {
            visit(widget->layout());
        }
        // Children outside any layout, in the order they were made.
        for (QObject* child : widget->children()) {
            if (auto* childWidget = qobject_cast<QWidget*>(child)) visit(childWidget);
        }
    }

  private:
    void visit(QLayout* layout) {
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem* item = layout->itemAt(i);
            if (QWidget* widget = item->widget()) {
                visit(widget);
            } else if (QLayout* inner = item->layout()) {
                visit(inner);
            }
        }
    }

    std::unordered_set<QWidget*> seen_;
};

}  // namespace

void followReadingOrder(QWidget* anyWidget) {
    if (anyWidget == nullptr) return;
    ReadingOrder order;
    order.visit(anyWidget->window());
    for (std::size_t i = 1; i < order.stops.size(); ++i) {
        QWidget::setTabOrder(order.stops[i - 1], order.stops[i]);
    }
}

}  // namespace velmora::app
