// Full-size image on hover.
#include <QVBoxLayout>

#include <cmath>

#include "app/ui/controls/card.h"
#include "app/ui/controls/settings_card.h"
#include "app/ui/controls/settings_controls.h"
#include "app/ui/controls/stepped_slider.h"
#include "app/ui/editors/settings_editors.h"
#include "shared/records/loupella_settings.h"

namespace velmora::app {
namespace {

using S = LoupellaSettings;

// True exactly while the trigger is Shift; writing it picks Shift or hover.
const FieldBinding<S, bool> kShiftOnly{
    "shiftOnly", [](const S& s) { return s.trigger == S::Trigger::shift; },
    [](S& s, const bool& on) { s.trigger = on ? S::Trigger::shift : S::Trigger::hover; }};

// The delay with its fraction dropped; a stored value no whole number can hold (the extensions
// write this record too) shows as a dash.
QString delayText(double delayMs) {
    const double whole = std::trunc(delayMs);
    if (!std::isfinite(whole) || whole < -9.2e18 || whole > 9.2e18) {
        return settingsText("%1 ms").arg(QStringLiteral("—"));
    }
    return settingsText("%1 ms").arg(static_cast<long long>(whole));
}

}  // namespace

QWidget* makeLoupellaEditor(SettingsModel& model, QWidget* parent) {
    auto [card, column] = settingsCard(parent);
    addToggle(column, "Turn on image zoom", model, &S::enabled);
    enableWhile(addToggle(column, "Only while holding Shift", model, kShiftOnly), model,
                &S::enabled);
    column->addWidget(steppedSlider(settingsText("Delay before showing"), model, &S::delayMs, 0,
                                    1500, 50, delayText, card));
    column->addWidget(makeDivider(card));
    column->addWidget(
        domainListEditor("Turned off on these sites", model, &S::excludedSites, card));
    return card;
}

}  // namespace velmora::app
