// What the video-site cleaner hides.
#include <QVBoxLayout>

#include "app/ui/controls/card.h"
#include "app/ui/controls/settings_card.h"
#include "app/ui/controls/settings_controls.h"
#include "app/ui/editors/settings_editors.h"
#include "shared/records/youtube_settings.h"

namespace velmora::app {

// The toggles are independent of each other: none is ever disabled.
QWidget* makeYouTubeEditor(SettingsModel& model, QWidget* parent) {
    using S = YouTubeSettings;
    // makeCard returns the card and the column its rows go into.
    auto [card, column] = makeCard("Hide on YouTube", parent);
    // Each toggle ties its label to one YouTubeSettings member through a member pointer and the
    // model, so each row edits only its own field.
    addToggle(column, "Shorts", model, &S::hideShorts);
    addToggle(column, "Open Shorts as normal videos", model, &S::redirectShorts);
    addToggle(column, "Home page feed", model, &S::hideHomeFeed);
    addToggle(column, "Suggested videos next to the player", model, &S::hideRelated);
    addToggle(column, "End screens and video cards", model, &S::hideEndScreen);
    addToggle(column, "Comments", model, &S::hideComments);
    // The note goes last, below every toggle.
    column->addWidget(makeNote(settingsText("Ads are not affected."), card));
    return card;
}

}  // namespace velmora::app
