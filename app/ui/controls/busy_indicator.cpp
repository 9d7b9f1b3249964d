#include "app/ui/controls/busy_indicator.h"

#include <QPainter>
#include <QTimerEvent>

#include <cmath>

namespace velmora::app {
namespace {

constexpr int kSpokes = 12;
constexpr int kTickMilliseconds = 80;
constexpr int kSide = 16;

}  // namespace

BusyIndicator::BusyIndicator(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize BusyIndicator::sizeHint() const { return {kSide, kSide}; }

void BusyIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    const qreal outer = qMin<qreal>(side, kSide) / 2.0;
    const qreal inner = outer * 0.5;
    painter.translate(width() / 2.0, height() / 2.0);
    QColor color = palette().color(QPalette::WindowText);
    QPen pen(color, qMax<qreal>(1.5, outer / 4.0), Qt::SolidLine, Qt::RoundCap);
    for (int i = 0; i < kSpokes; ++i) {
        // The spoke at `step_` is the brightest; those behind it fade out.
        const int behind = (step_ - i + kSpokes) % kSpokes;
        color.setAlphaF(1.0 - 0.75 * behind / double(kSpokes - 1));
        pen.setColor(color);
        painter.setPen(pen);
        const qreal angle = 2 * M_PI * i / kSpokes;
        const QPointF direction(std::sin(angle), -std::cos(angle));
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
