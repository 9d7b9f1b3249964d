// A titled slider over a closed range with a fixed step, with a read-out of the stored value:
// the percent sliders and the image-zoom delay.
#pragma once

#include <QWidget>

#include <functional>

#include "app/ui/controls/settings_binder.h"

class QLabel;
class QSlider;

namespace velmora::app {

class SteppedSlider : public QWidget {
    Q_OBJECT
  public:
    using Read = std::function<double()>;
    // One edit of the record, saved at once.
    using Write = std::function<void(double)>;
    // The read-out of a stored value, whatever it is.
    using Format = std::function<QString(double)>;

    // The slider offers lowest, lowest + step, ... up to highest. A stored value off that grid
    // or outside the range stays in the read-out until the user moves the slider.
    SteppedSlider(const QString& title, double lowest, double highest, double step, Format format,
                  SettingsModel& model, SettingsKey key, Read read, Write write,
                  QWidget* parent = nullptr);

    QSlider* slider() const { return slider_; }
    QString readout() const;
    // The stored value, as the read-out shows it.
    double value() const;
    double lowest() const { return lowest_; }
    double highest() const { return highest_; }
    double step() const { return step_; }
    // Moves the slider to the step nearest `value`, as the user would (and so saves it).
    void moveTo(double value) const;

  private:
    void showValue(double value);

    double lowest_;
    double highest_;
    double step_;
    Format format_;
    Read read_;
    Write write_;
    QLabel* readout_;
    QSlider* slider_;
};

// A whole percentage (100 means 100 %) in the user's locale, without fraction digits.
QString percentText(double value);

// A SteppedSlider on `member` of record R.
template <class R>
SteppedSlider* steppedSlider(const QString& title, SettingsModel& model, double R::*member,
                             double lowest, double highest, double step,
                             SteppedSlider::Format format, QWidget* parent) {
    auto* slider = new SteppedSlider(
        title, lowest, highest, step, std::move(format), model, R::key,
        [&model, member] { return model.template get<R>().*member; },
        [&model, member](double value) {
            model.template modify<R>([&](R& record) { record.*member = value; });
        },
        parent);
    nameWidget(slider, fieldName(member));
    return slider;
}

// The percent slider: steps of 5 over `lowest` to `highest`.
template <class R>
SteppedSlider* percentSlider(const char* title, SettingsModel& model, double R::*member,
                             double lowest, double highest, QWidget* parent) {
    return steppedSlider(settingsText(title), model, member, lowest, highest, 5, percentText,
                         parent);
}

}  // namespace velmora::app
