/*
 * Draws twelve spokes around the centre and moves the brightest one every 80 ms. The timer runs
 * only between show and hide events. Each tick advances step_ one place and schedules a repaint,
 * and paintEvent fades the spokes behind step_. An accessible factory is installed once per
 * process, on the first construction.
 */
#include "app/ui/controls/busy_indicator.h"

#include <QAccessibleWidget>
#include <QPainter>
#include <QTimerEvent>

#include <cmath>

namespace velmora::app {
namespace {

constexpr int kSpokes = 12;
constexpr int kTickMilliseconds = 80;
constexpr int kSide = 16;

// Without it a screen reader meets a nameless pane: the turning spokes are all it shows.
class BusyIndicatorAccessible final : public QAccessibleWidget {
  public:
    explicit BusyIndicatorAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::ProgressBar) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.busy = true;
        return state;
    }
};

QAccessibleInterface* accessibleBusyIndicator(const QString& className, QObject* object) {
    // Only the BusyIndicator class name is answered; every other lookup gets null.
    if (className != QLatin1String(BusyIndicator::staticMetaObject.className())) return nullptr;
    return new BusyIndicatorAccessible(static_cast<QWidget*>(object));
}

}  // namespace

BusyIndicator::BusyIndicator(QWidget* parent) : QWidget(parent) {
    static const bool installed = [] {
        QAccessible::installFactory(accessibleBusyIndicator);
        return true;
    }();
    Q_UNUSED(installed);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(tr("Working…"));
}

QSize BusyIndicator::sizeHint() const { return {kSide, kSide}; }

void BusyIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    // The radius is capped at half of kSide, so a larger widget still draws a 16-pixel wheel at
    // its centre. Spokes start at half the radius.
    const qreal outer = qMin<qreal>(side, kSide) / 2.0;
    const qreal inner = outer * 0.5;
    painter.translate(width() / 2.0, height() / 2.0);
    QColor color = palette().color(QPalette::WindowText);
    // The pen is a quarter of the radius wide, but at least 1.5; at a radius of 8 it is 2.
    QPen pen(color, qMax<qreal>(1.5, outer / 4.0), Qt::SolidLine, Qt::RoundCap);
    for (int i = 0; i < kSpokes; ++i) {
        // The spoke at `step_` is the brightest; those behind it fade out.
        const int behind = (step_ - i + kSpokes) % kSpokes;
        // With step_ at 3: spoke 3 has behind 0 and alpha 1.0, spoke 2 has behind 1 and about
        // 0.93, and spoke 4 has behind 11 and 0.25, the faintest.
        color.setAlphaF(1.0 - 0.75 * behind / double(kSpokes - 1));
        pen.setColor(color);
        painter.setPen(pen);
        const qreal angle = 2 * M_PI * i / kSpokes;
        const QPointF direction(std::sin(angle), -std::cos(angle));
        // The outer end is pulled in by half the pen width, so the round cap stays within the
        // radius.
        painter.drawLine(direction * inner, direction * (outer - pen.widthF() / 2));
    }
}

void BusyIndicator::showEvent(QShowEvent* event) {
    timer_.start(kTickMilliseconds, this);
    QWidget::showEvent(event);
}

void BusyIndicator::hideEvent(QHideEvent* event) {
    timer_.stop();
    QWidget::hideEvent(event);
}

void BusyIndicator::timerEvent(QTimerEvent* event) {
    if (event->timerId() != timer_.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    step_ = (step_ + 1) % kSpokes;
    update();
}

}  // namespace velmora::app
