// The cookie-banner hider's exceptions.
#include <QVBoxLayout>

#include "app/ui/controls/card.h"
#include "app/ui/controls/settings_card.h"
#include "app/ui/controls/settings_controls.h"
#include "app/ui/editors/settings_editors.h"
#include "shared/records/cookie_settings.h"

namespace velmora::app {

QWidget* makeCookieEditor(SettingsModel& model, QWidget* parent) {
    auto [card, column] = settingsCard(parent);
    // Sites in CookieSettings::allowlist are the exceptions: the hider leaves their banners alone.
    // The card holds only this list and a note.
    column->addWidget(domainListEditor("Keep cookie banners on these sites", model,
                                       &CookieSettings::allowlist, card));
    column->addWidget(makeNote(
        settingsText("Your browser reloads the rules right after you change this list."), card));
    return card;
}

}  // namespace velmora::app
