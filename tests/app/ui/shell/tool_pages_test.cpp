// The tool pages with the app's own settings editors.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <set>
#include <string>

#include "app/ui/pages/module_detail_view.h"
#include "app/ui/shell/content_view.h"
#include "qt_wait.h"
#include "shell_fixture.h"

namespace velmora::app {
namespace {

using testing::waitUntil;

class ToolPagesTest : public testing::ShellTest {};

TEST_F(ToolPagesTest, FifteenToolsShowTheirEditorAndTheOtherSixNone) {
    const std::set<Module> withoutSettings = {Module::fullPageScreenshot, Module::savePage,
                                              Module::annotations,        Module::drawerly,
                                              Module::metronel,           Module::hueprobe};
    for (Module module : kAllModules) {
        SCOPED_TRACE(std::string(rawValue(module)));
        ModuleDetailView page(module, model(), browser_);
        if (withoutSettings.contains(module)) {
            EXPECT_EQ(page.settingsEditor(), nullptr);
        } else {
            ASSERT_NE(page.settingsEditor(), nullptr);
            EXPECT_TRUE(page.isAncestorOf(page.settingsEditor()));
        }
    }
}

TEST_F(ToolPagesTest, ComingBackToAToolShowsItsEditorAfresh) {
    ContentView view(model(), browser_);
    view.show();
    model().setSelection(Destination::module(Module::duskveil));
    QPointer<QWidget> first = view.page();
    auto* editor = static_cast<ModuleDetailView*>(first.data())->settingsEditor();
    ASSERT_NE(editor, nullptr);
    QLineEdit* field = editor->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, "half-typed.exam");
    ASSERT_EQ(field->text(), "half-typed.exam");

    model().setSelection(Destination::module(Module::pryward));
    model().setSelection(Destination::module(Module::duskveil));
    ASSERT_TRUE(waitUntil([&] { return first.isNull(); }));
    editor = static_cast<ModuleDetailView*>(view.page())->settingsEditor();
    ASSERT_NE(editor, nullptr);
    for (const QLineEdit* fresh : editor->findChildren<QLineEdit*>()) {
        EXPECT_TRUE(fresh->text().isEmpty()) << fresh->text().toStdString();
    }
}

}  // namespace
}  // namespace velmora::app
