/*
 * Builds a titled card: a vertical layout with a bold, enlarged title on top and one replaceable
 * content widget below, over a rounded background. Each time the card is shown, it widens every
 * marked form label beneath it to the widest one's size hint. Labels must therefore be marked
 * before the card is shown. The background painter stands alone so that other widgets can reuse
 * it.
 */
#include "app/ui/controls/card.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace velmora::app {
namespace {

constexpr int kPadding = 16;
constexpr int kSpacing = 12;
constexpr qreal kCornerRadius = 12;
constexpr char kFormLabelProperty[] = "velmoraFormLabel";
// A card's title stands above the headings inside it: 15 to the body's 13.
constexpr double kTitleToBodyRatio = 15.0 / 13.0;

}  // namespace

Card::Card(const QString& title, QWidget* content, QWidget* parent)
    : QFrame(parent), title_(new QLabel(title, this)), layout_(new QVBoxLayout(this)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    layout_->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    layout_->setSpacing(kSpacing);

    QFont headline = title_->font();
    headline.setBold(true);
    // A font sized in pixels reports a point size of -1, so it only turns bold. At 13 points the
    // title becomes 15.
    if (headline.pointSizeF() > 0)
        headline.setPointSizeF(headline.pointSizeF() * kTitleToBodyRatio);
    title_->setFont(headline);
    title_->setTextInteractionFlags(Qt::NoTextInteraction);
    layout_->addWidget(title_, 0, Qt::AlignLeft);
    setContent(content);
}

QString Card::title() const { return title_->text(); }

void Card::setContent(QWidget* content) {
    if (content_ == content) return;
    if (content_ != nullptr) {
        layout_->removeWidget(content_);
        // The old content is deleted, not detached, so a pointer kept to it must not be used
        // afterwards.
        delete content_;
    }
    content_ = content;
    if (content_ != nullptr) layout_->addWidget(content_);
}

void Card::paintEvent(QPaintEvent* event) {
    paintCardBackground(*this);
    QFrame::paintEvent(event);
}

// Done when shown, since editors fill their card after making it.
void Card::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    QList<QLabel*> titles;
    int widest = 0;
    // findChildren searches recursively, so labels in nested widgets, including nested cards,
    // count toward this card's widest.
    for (QLabel* label : findChildren<QLabel*>()) {
        if (!label->property(kFormLabelProperty).toBool()) continue;
        titles.append(label);
        widest = qMax(widest, label->sizeHint().width());
    }
    for (QLabel* label : titles) label->setMinimumWidth(widest);
}

void markAsFormLabel(QLabel* label) { label->setProperty(kFormLabelProperty, true); }

void paintCardBackground(QWidget& widget) {
    QPainter painter(&widget);
    painter.setRenderHint(QPainter::Antialiasing);
    // A shade between the window and its alternate base, so that it reads as one level above.
    const QColor window = widget.palette().color(QPalette::Window);
    const QColor base = widget.palette().color(QPalette::AlternateBase);
    QColor fill;
    // Averages each channel: a window of 0.9 grey and a base of 0.8 grey give 0.85.
    fill.setRgbF((window.redF() + base.redF()) / 2, (window.greenF() + base.greenF()) / 2,
                 (window.blueF() + base.blueF()) / 2);
    QPainterPath path;
    path.addRoundedRect(QRectF(widget.rect()), kCornerRadius, kCornerRadius);
    painter.fillPath(path, fill);
}

}  // namespace velmora::app
