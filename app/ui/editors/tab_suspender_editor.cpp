// Suspends tabs that have not been used for a while.
#include <QComboBox>
#include <QVBoxLayout>

#include <vector>

#include "app/ui/controls/card.h"
#include "app/ui/controls/settings_card.h"
#include "app/ui/controls/settings_controls.h"
#include "app/ui/editors/settings_editors.h"
#include "shared/records/tab_suspender_settings.h"

namespace velmora::app {

// Builds one card whose controls are each bound to a field of TabSuspenderSettings; the picker
// stores the chosen minutes as a double, so picking "60 minutes" writes 60.0 to afterMinutes.
QWidget* makeTabSuspenderEditor(SettingsModel& model, QWidget* parent) {
    using S = TabSuspenderSettings;
    auto [card, column] = settingsCard(parent);
    addToggle(column, "Suspend tabs I haven't used", model, &S::enabled);
    std::vector<PickerItem> minutes;
    for (const int option : {15, 30, 60, 120, 240}) {
        minutes.push_back({settingsText("%1 minutes").arg(option), double(option)});
    }
    QComboBox* after = addPicker(column, "After", minutes, model, &S::afterMinutes);
    // Uses the picker's parent, which is its whole row with the "After" label, so the full row
    // follows the enabled toggle.
    enableWhile(after->parentWidget(), model, &S::enabled);
    addToggle(column, "Never suspend pinned tabs", model, &S::skipPinned);
    addToggle(column, "Never suspend tabs playing sound", model, &S::skipAudible);
    column->addWidget(makeDivider(card));
    column->addWidget(
        domainListEditor("Never suspend these sites", model, &S::excludedSites, card));
    return card;
}

}  // namespace velmora::app
