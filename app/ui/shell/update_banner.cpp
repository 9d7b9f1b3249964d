/*
 * Shows a green-tinted strip with a symbol, a message naming the available version, and Download
 * and Later buttons wired straight to the update checker. showState runs at construction and
 * whenever the checker's banner flag or available release changes, and sets the text and
 * visibility from both. The strip paints its own translucent background and a one-pixel divider
 * along its bottom edge.
 */
#include "app/ui/shell/update_banner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "app/core/update/update_checker.h"
#include "app/ui/controls/system_symbols.h"
#include "app/ui/controls/text_scale.h"
#include "app/ui/pages/page_style.h"

namespace velmora::app {
namespace {

constexpr double kBackgroundOpacity = 0.12;
constexpr int kSymbolSize = 16;

// Buttons share the callout text style with the message label.
QPushButton* makeSmallButton(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    applyTextStyle(button, TextStyle::callout);
    return button;
}

}  // namespace

UpdateBanner::UpdateBanner(UpdateChecker& updates, QWidget* parent)
    : QWidget(parent), updates_(updates), message_(new QLabel(this)) {
    // A fixed vertical policy keeps the strip at its hinted height while it stretches across the
    // window.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    // One more pixel below for the divider along the bottom edge.
    row->setContentsMargins(16, 7, 16, 8);

    auto* symbolLabel = new QLabel(this);
    // The symbol size is scaled by the widget's font once, at construction, and drawn for the
    // widget's pixel ratio.
    symbolLabel->setPixmap(symbolPixmap("arrow.down.circle.fill", tintColor(SystemTint::green),
                                        scaledToText(kSymbolSize, font()), devicePixelRatioF()));
    row->addWidget(symbolLabel, 0, Qt::AlignVCenter);
    message_->setObjectName("message");
    message_->setTextFormat(Qt::PlainText);
    applyTextStyle(message_, TextStyle::callout);
    row->addWidget(message_, 0, Qt::AlignVCenter);
    row->addStretch(1);

    QPushButton* download = makeSmallButton(tr("Download"), this);
    download->setObjectName("download");
    connect(download, &QPushButton::clicked, &updates_, &UpdateChecker::download);
    row->addWidget(download);
    QPushButton* later = makeSmallButton(tr("Later"), this);
    later->setObjectName("later");
    // The banner changes only when the checker then emits one of the two signals connected below.
    connect(later, &QPushButton::clicked, &updates_, &UpdateChecker::skipAvailableUpdate);
    row->addWidget(later);

    connect(&updates_, &UpdateChecker::shouldShowBannerChanged, this, &UpdateBanner::showState);
    connect(&updates_, &UpdateChecker::availableChanged, this, &UpdateBanner::showState);
    showState();
}

void UpdateBanner::showState() {
    const auto& available = updates_.available();
    // When no release is known, the old text is left in place and the strip is hidden.
    const bool shown = updates_.shouldShowBanner() && available.has_value();
    // The version is shown as the feed gives it; arg() does not read it as a pattern.
    if (available) message_->setText(tr("Velmora %1 is available").arg(available->version));
    // An explicit hide keeps the banner out of the layout even inside a visible window.
    setVisible(shown);
}

void UpdateBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor background = tintColor(SystemTint::green);
    background.setAlphaF(kBackgroundOpacity);
    // The tint at 12% alpha fills the whole rect; the divider then takes the last pixel row, which
    // the extra bottom margin leaves clear of the contents.
    painter.fillRect(rect(), background);
    QColor divider = palette().color(QPalette::WindowText);
    divider.setAlphaF(0.15);
    painter.fillRect(QRect(0, height() - 1, width(), 1), divider);
}

}  // namespace velmora::app
