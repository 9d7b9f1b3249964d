/*
 * Draws a fixed 7-pixel dot that is green while the extension is enabled and a faded window-text
 * colour otherwise. Its tooltip and accessible name share one text built from the state and the
 * browser. The constructor seeds `state_` with a value different from the requested one, so the
 * first setState always sets that text. After that, only a change of state or browser does any
 * work.
 */
#include "app/ui/controls/status_dot.h"

#include <QPainter>

#include "app/ui/controls/system_symbols.h"

namespace velmora::app {
namespace {

// Used for the fixed size, sizeHint and the painted ellipse, so the dot never grows with its
// layout.
constexpr int kDiameter = 7;
constexpr double kOffOpacity = 0.35;

}  // namespace

StatusDot::StatusDot(ExtensionStatusModel::State state, QWidget* parent)
    : QWidget(parent), state_(ExtensionStatusModel::State::enabled) {
    setFixedSize(kDiameter, kDiameter);
    setFocusPolicy(Qt::NoFocus);
    // Differs from the initial value, so the texts are set once here.
    state_ = state == ExtensionStatusModel::State::enabled ? ExtensionStatusModel::State::unknown
                                                           : ExtensionStatusModel::State::enabled;
    setState(state);
}

void StatusDot::setState(ExtensionStatusModel::State state, const QString& browser) {
    // An unchanged state and browser skip the update, so repeated model signals cause no repaint.
    if (state == state_ && browser == browser_) return;
    state_ = state;
    browser_ = browser;
    const QString text = statusText(state_, browser_);
    setToolTip(text);
    setAccessibleName(text);
    update();
}

QString statusText(ExtensionStatusModel::State state, const QString& browser) {
    // Every state but enabled, unknown included, reads "Off"; an empty browser reads "your
    // browser", giving "Off in your browser".
    const QString where = browser.isEmpty() ? StatusDot::tr("your browser") : browser;
    return state == ExtensionStatusModel::State::enabled ? StatusDot::tr("On in %1").arg(where)
                                                         : StatusDot::tr("Off in %1").arg(where);
}

QString browserNameFor(const ExtensionStatusModel& status, VelmoraExtension extension) {
    const std::string browser = status.browser(extension);
    return browser.empty() ? StatusDot::tr("your browser") : QString::fromStdString(browser);
}

QString noBrowserInstalledText() {
    return StatusDot::tr("No Chromium, Google Chrome or Firefox is installed.");
}

QColor StatusDot::color() const {
    if (state_ == ExtensionStatusModel::State::enabled) return tintColor(SystemTint::green);
    QColor secondary = palette().color(QPalette::WindowText);
    // The WindowText colour keeps its hue but gets alpha 0.35, so a black text colour paints a
    // light grey dot on a light background.
    secondary.setAlphaF(kOffOpacity);
    return secondary;
}

QSize StatusDot::sizeHint() const { return {kDiameter, kDiameter}; }

void StatusDot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color());
    painter.drawEllipse(QRectF(0, 0, kDiameter, kDiameter));
}

}  // namespace velmora::app
