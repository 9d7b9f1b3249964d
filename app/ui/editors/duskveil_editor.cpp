// Darkening of web pages.
#include <QCheckBox>
#include <QVBoxLayout>

#include "app/ui/controls/card.h"
#include "app/ui/controls/settings_card.h"
#include "app/ui/controls/settings_controls.h"
#include "app/ui/controls/stepped_slider.h"
#include "app/ui/editors/settings_editors.h"
#include "shared/records/duskveil_settings.h"

namespace velmora::app {

QWidget* makeDuskveilEditor(SettingsModel& model, QWidget* parent) {
    using S = DuskveilSettings;
    auto [card, column] = settingsCard(parent);
    addToggle(column, "Turn on dark mode", model, &S::enabled);
    QWidget* style = addRadioGroup(
        column, "Style",
        {"Smart — recolors pages and keeps dark parts", "Simple invert — flips every color"}, model,
        &S::engine);
    QWidget* applyTo = addRadioGroup(column, "Apply to",
                                     {"All sites, except the ones listed", "Only the sites listed"},
                                     model, &S::mode);
    // The style and scope groups are enabled only while dark mode is on. The on/off toggle itself
    // is never disabled.
    enableWhile(style, model, &S::enabled);
    enableWhile(applyTo, model, &S::enabled);

    column->addWidget(makeDivider(card));
    auto* included = domainListEditor("Sites with dark mode", model, &S::includedSites, card);
    auto* excluded = domainListEditor("Sites without dark mode", model, &S::excludedSites, card);
    column->addWidget(included);
    column->addWidget(excluded);
    // The two lists share one spot: mode list shows "Sites with dark mode" (index 0), any other
    // mode shows the excluded sites (index 1).
    showOneOf<S>(model, card, {included, excluded},
                 [](const S& s) { return s.mode == S::Mode::list ? 0u : 1u; });

    column->addWidget(makeDivider(card));
    // Brightness and contrast run from 50 to 150 percent, warmth from 0 to 100, and image
    // brightness from 50 to 100.
    column->addWidget(percentSlider("Brightness", model, &S::brightness, 50, 150, card));
    column->addWidget(percentSlider("Contrast", model, &S::contrast, 50, 150, card));
    column->addWidget(percentSlider("Warmth (sepia)", model, &S::sepia, 0, 100, card));
    auto* imageBrightness =
        percentSlider("Image brightness", model, &S::imageBrightness, 50, 100, card);
    column->addWidget(imageBrightness);
    // Image brightness is shown only with the smart engine; with simple invert it is hidden, not
    // disabled.
    showWhile<S>(imageBrightness, model, [](const S& s) { return s.engine == S::Engine::smart; });
    return card;
}

}  // namespace velmora::app
