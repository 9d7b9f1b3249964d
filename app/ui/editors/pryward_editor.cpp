// Undoes right-click, selection, copy and paste blocking on chosen sites.
#include <QVBoxLayout>

#include "app/ui/controls/card.h"
#include "app/ui/controls/settings_card.h"
#include "app/ui/controls/settings_controls.h"
#include "app/ui/editors/settings_editors.h"
#include "shared/records/pryward_settings.h"

namespace velmora::app {

// The tool has no on/off setting in the app, so its card has no toggle.
QWidget* makePrywardEditor(SettingsModel& model, QWidget* parent) {
    auto [card, column] = makeCard("Unlocked sites", parent);
    column->addWidget(domainListEditor("Bring back right-click, selection, copy and paste on",
                                       model, &PrywardSettings::sites, card));
    column->addWidget(makeNote(settingsText("Reload a page after unlocking it."), card));
    return card;
}

}  // namespace velmora::app
