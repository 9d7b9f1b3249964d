#include "app/ui/controls/stepped_slider.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QFont>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QSlider>
#include <QVBoxLayout>

#include <unicode/unum.h>
#include <unicode/utypes.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "app/model/settings_model.h"
#include "app/ui/controls/settings_card.h"

namespace velmora::app {
namespace {

// What a screen reader meets on the slider: the value in the record's own unit (100 for 100 %,
// not the slider's step number) and, as its text, the read-out the screen shows.
class SteppedSliderAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
  public:
    SteppedSliderAccessible(QSlider* slider, const SteppedSlider& owner)
        : QAccessibleWidget(slider, QAccessible::Slider), owner_(owner) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) return owner_.readout();
        return QAccessibleWidget::text(kind);
    }
    QVariant currentValue() const override { return owner_.value(); }
    void setCurrentValue(const QVariant& value) override { owner_.moveTo(value.toDouble()); }
    QVariant maximumValue() const override { return owner_.highest(); }
    QVariant minimumValue() const override { return owner_.lowest(); }
    QVariant minimumStepSize() const override { return owner_.step(); }

  private:
    const SteppedSlider& owner_;
};

QAccessibleInterface* steppedSliderAccessible(const QString& className, QObject* object) {
    if (className != QLatin1String("QSlider")) return nullptr;
    // Asked for as soon as the slider is made, while a screen reader listens: its owner is
    // being made then, so the owner alone tells it apart.
    auto* owner = qobject_cast<SteppedSlider*>(object->parent());
    if (owner == nullptr) return nullptr;
    return new SteppedSliderAccessible(static_cast<QSlider*>(object), *owner);
}

}  // namespace

// Qt knows a locale's percent sign but not where it goes ("90 %", "%90"), so the pattern and
// the digits come from ICU's percent formatter for the same locale.
QString percentText(double value) {
    const QLocale locale;
    UErrorCode status = U_ZERO_ERROR;
    const std::string name = locale.name().toStdString();
    UNumberFormat* format = unum_open(UNUM_PERCENT, nullptr, 0, name.c_str(), nullptr, &status);
    if (U_SUCCESS(status)) {
        unum_setAttribute(format, UNUM_MAX_FRACTION_DIGITS, 0);
        UChar text[64];
        const int32_t length = unum_formatDouble(format, value / 100, text,
                                                 int32_t(std::size(text)), nullptr, &status);
        unum_close(format);
        if (U_SUCCESS(status) && length > 0 && length <= int32_t(std::size(text))) {
            return QString(reinterpret_cast<const QChar*>(text), length);
        }
    }
    return locale.toString(value, 'f', 0) + locale.percent();
}

SteppedSlider::SteppedSlider(const QString& title, double lowest, double highest, double step,
                             Format format, SettingsModel& model, SettingsKey key, Read read,
                             Write write, QWidget* parent)
    : QWidget(parent),
      lowest_(lowest),
      highest_(highest),
      step_(step),
      format_(std::move(format)),
      read_(std::move(read)),
      write_(std::move(write)) {
    // Once for the process: Qt keeps the factories for as long as it runs.
    static const bool kAccessible = (QAccessible::installFactory(steppedSliderAccessible), true);
    Q_UNUSED(kAccessible);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* heading = new QHBoxLayout;
    auto* titleLabel = new QLabel(title, this);
    heading->addWidget(titleLabel);
    heading->addStretch(1);
    readout_ = new QLabel(this);
    readout_->setObjectName("readout");
    QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    digits.setPointSizeF(readout_->font().pointSizeF());
    readout_->setFont(digits);
    useSecondaryColour(readout_);
    heading->addWidget(readout_);
    column->addLayout(heading);

    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setRange(0, int(std::lround((highest - lowest) / step)));
    slider_->setSingleStep(1);
    slider_->setPageStep(1);
    takeWheelOnlyWhenFocused(slider_);
    // The title names the slider for a screen reader, which would otherwise hear a bare step
    // number where the read-out shows the value.
    titleLabel->setBuddy(slider_);
    column->addWidget(slider_);

    showValue(read_());
    connect(&model, &SettingsModel::changed, this, [this, key](SettingsKey changed) {
        if (changed == key) showValue(read_());
    });
    // Signals are blocked while the model's value is shown, so this fires for the user alone:
    // each step of a drag is one edit.
    connect(slider_, &QSlider::valueChanged, this,
            [this](int position) { write_(lowest_ + position * step_); });
}

QString SteppedSlider::readout() const { return readout_->text(); }

double SteppedSlider::value() const { return read_(); }

void SteppedSlider::moveTo(double value) const {
    slider_->setValue(int(std::lround((value - lowest_) / step_)));
}

void SteppedSlider::showValue(double value) {
    readout_->setText(format_(value));
    QAccessibleValueChangeEvent changed(slider_, value);
    QAccessible::updateAccessibility(&changed);
    const QSignalBlocker blocker(slider_);
    const double position = std::isfinite(value) ? (value - lowest_) / step_ : 0;
    slider_->setValue(int(std::clamp(std::round(position), 0.0, double(slider_->maximum()))));
}

}  // namespace velmora::app
