// Drag a box over links to open or copy them.
#include <QVBoxLayout>

#include "app/ui/controls/card.h"
#include "app/ui/controls/settings_card.h"
#include "app/ui/controls/settings_controls.h"
#include "app/ui/editors/settings_editors.h"
#include "shared/records/lassoly_settings.h"

namespace velmora::app {

// The picker stays enabled while the tool is off.
QWidget* makeLassolyEditor(SettingsModel& model, QWidget* parent) {
    using S = LassolySettings;
    auto [card, column] = settingsCard(parent);
    addToggle(column, "Turn on Lassoly", model, &S::enabled);
    // The key names are shown as they stand, not translated.
    addPicker(column, "Hold while dragging",
              {{QStringLiteral("Alt"), itemValue(S::Modifier::alt)},
               {QStringLiteral("⇧ Shift + Alt"), itemValue(S::Modifier::shiftAlt)}},
              model, &S::modifier);
    return card;
}

}  // namespace velmora::app
