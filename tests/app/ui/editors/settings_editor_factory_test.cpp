// Which tools get which editor from their settings alone.
#include <gtest/gtest.h>

#include <set>

#include "app/ui/controls/card.h"
#include "app/ui/editors/settings_editors.h"
#include "tests/app/ui/editors/editor_world.h"

namespace velmora::app {
namespace {

TEST(SettingsEditorFactoryTest, EachToolWithARecordEditorGetsItsCardAndNoOtherToolDoes) {
    // Each module listed here must get an editor whose cards carry exactly these titles. A module
    // missing from this map must get no editor at all.
    const std::map<Module, std::set<QString>> cardTitles = {
        {Module::duskveil, {"Settings"}},
        {Module::sinistrel, {"Settings"}},
        {Module::crumbgate, {"Settings"}},
        {Module::reelsweep, {"Hide on YouTube"}},
        {Module::veilpick, {"Hidden elements"}},
        {Module::loupella, {"Settings"}},
        {Module::tabSuspender, {"Settings"}},
        {Module::lassoly, {"Settings"}},
        {Module::stillhour, {"Focus", "Schedule", "Blocked sites"}},
        {Module::converter, {"Settings"}},
        {Module::pryward, {"Unlocked sites"}},
    };
    testing::EditorWorld world;
    // SCOPED_TRACE names the module, so a failure points at the tool that broke.
    for (const Module module : kAllModules) {
        SCOPED_TRACE(std::string(rawValue(module)));
        QWidget* editor = makeRecordEditor(module, world.settings(), &world.window);
        const auto expected = cardTitles.find(module);
        if (expected == cardTitles.end()) {
            EXPECT_EQ(editor, nullptr);
            continue;
        }
        ASSERT_NE(editor, nullptr);
        std::set<QString> titles;
        // The editor may itself be a card, or it may hold cards. findChildren searches the whole
        // subtree, and the set merges repeated titles, so two cards titled "Settings" count once.
        if (auto* card = qobject_cast<Card*>(editor)) titles.insert(card->title());
        for (Card* card : editor->findChildren<Card*>()) titles.insert(card->title());
        EXPECT_EQ(titles, expected->second);
    }
    // Counted over all modules together: building every editor above must not save anything.
    EXPECT_EQ(world.writes(), 0) << "making an editor writes nothing";
}

}  // namespace
}  // namespace velmora::app
