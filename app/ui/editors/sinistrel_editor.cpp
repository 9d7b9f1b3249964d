// Right-to-left text direction fixer.
#include <QVBoxLayout>

#include "app/ui/controls/card.h"
#include "app/ui/controls/settings_card.h"
#include "app/ui/controls/settings_controls.h"
#include "app/ui/editors/settings_editors.h"
#include "shared/records/sinistrel_settings.h"

namespace velmora::app {

// enableWhile ties the radio group and the font toggle to `enabled`, so both are disabled while
// the fixer is off.
QWidget* makeSinistrelEditor(SettingsModel& model, QWidget* parent) {
    using S = SinistrelSettings;
    auto [card, column] = settingsCard(parent);
    addToggle(column, "Fix Arabic text direction", model, &S::enabled);
    // The same texts as the dark-mode editor's, in this record's own case order.
    enableWhile(addRadioGroup(column, "Works on",
                              {"Only the sites listed", "All sites, except the ones listed"}, model,
                              &S::mode),
                model, &S::enabled);
    enableWhile(addToggle(column, "Show Arabic in a clearer font", model, &S::arabicFont), model,
                &S::enabled);

    column->addWidget(makeDivider(card));
    // Both list editors are built and added, excluded sites above sites; showOneOf below keeps one
    // of them visible.
    auto* excluded = domainListEditor("Sites to leave alone", model, &S::excludedSites, card);
    auto* sites = domainListEditor("Sites", model, &S::sites, card);
    column->addWidget(excluded);
    column->addWidget(sites);
    // The selector indexes {sites, excluded}, the reverse of the layout order: Mode::list gives 0
    // and shows the site list, and any other mode gives 1 and shows the excluded list.
    showOneOf<S>(model, card, {sites, excluded},
                 [](const S& s) { return s.mode == S::Mode::list ? 0u : 1u; });
    return card;
}

}  // namespace velmora::app
