/*
 * Checks the setup, tool and privacy pages against the shell fixture's model and fake browser.
 * Each test builds a page widget and finds its children by object name, through texts and
 * cardTitles for labels and cards. It then checks their text, visibility, enabled state, tooltip
 * or size. States reach the pages only through setStates, and clicks are judged by what
 * browser_.shown recorded, cleared before each click. Some tests reuse one page across all their
 * cases, so that page must follow every later setStates call, not only the states it was built
 * with.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

#include "app/core/extensions/extension_status_model.h"
#include "app/ui/controls/card.h"
#include "app/ui/controls/module_icon.h"
#include "app/ui/pages/module_detail_view.h"
#include "app/ui/pages/privacy_view.h"
#include "app/ui/pages/setup_view.h"
#include "pinned_application_font.h"
#include "qt_wait.h"
#include "shell_fixture.h"

namespace velmora::app {
namespace {

using testing::FakeExtensionStateSource;
using testing::waitUntil;
using State = ExtensionStatusModel::State;

// Gathers the text of every QLabel anywhere below page with this object name, in the order
// findChildren returns them; tests compare the result with ordered lists, so the order counts too.
QStringList texts(const QWidget& page, const char* name) {
    QStringList found;
    for (const QLabel* label : page.findChildren<QLabel*>(name)) found.append(label->text());
    return found;
}

// The empty name filter takes every Card below page, nested or not.
QStringList cardTitles(const QWidget& page) {
    QStringList titles;
    for (const Card* card : page.findChildren<Card*>()) titles.append(card->title());
    return titles;
}

class PagesTest : public testing::ShellTest {
  protected:
    // Cases pass {} to mean that no answer has come yet, so each call is expected to replace
    // whatever an earlier case set.
    void setStates(ExtensionStatusModel::States states) { model().status().setStates(states); }
};

TEST_F(PagesTest, ToolPageShowsTheExtensionsStateAndAsksTheBrowserForItsSettings) {
    // The savePage tool is carried by the Foliosnap extension, which is why that name and
    // identifier appear below.
    ModuleDetailView page(Module::savePage, model(), browser_);
    auto* title = page.findChild<QLabel*>("statusTitle");
    auto* button = page.findChild<QPushButton*>("statusButton");
    ASSERT_TRUE(title && button);
    // The second line names the extension that carries the tool, not the tool.
    EXPECT_EQ(texts(page, "statusExtension"), QStringList{"Browser extension: Foliosnap"});

    // Only enabled for Foliosnap itself counts as on; no entry, unknown, or another extension
    // being enabled all read as off.
    struct Case {
        const char* fault;
        ExtensionStatusModel::States states;
        const char* title;
        const char* button;
    } cases[] = {
        {"no answer yet counts as off", {}, "Turned off in your browser", "Turn On in Browser…"},
        {"unknown counts as off",
         {{VelmoraExtension::foliosnap, State::unknown}},
         "Turned off in your browser",
         "Turn On in Browser…"},
        {"on",
         {{VelmoraExtension::foliosnap, State::enabled}},
         "Turned on in your browser",
         "Browser Extensions…"},
        {"another extension's state does not count",
         {{VelmoraExtension::drawerly, State::enabled}},
         "Turned off in your browser",
         "Turn On in Browser…"},
    };
    // One page serves every case, so its title and button must update in place after each
    // setStates.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        setStates(c.states);
        EXPECT_EQ(title->text(), c.title);
        EXPECT_EQ(button->text(), c.button);
        // Cleared so that each case sees only the request from its own click.
        browser_.shown.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        // Both button labels, on or off, ask the browser to show the same extension.
        EXPECT_EQ(browser_.shown, std::vector<std::string>{"com.quornest.velmora.Foliosnap"});
    }
}

TEST_F(PagesTest, ToolPageHoldsItsSectionsInOrder) {
    struct Case {
        Module module;
        bool hasEditor;
    } cases[] = {{Module::duskveil, true}, {Module::hueprobe, false}, {Module::quillrun, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.module)));
        ModuleDetailView page(c.module, model(), browser_);
        EXPECT_EQ(page.findChildren<QLineEdit*>("standInEditor").size(), c.hasEditor ? 1 : 0);
        EXPECT_EQ(cardTitles(page), (QStringList{"How to use", "Privacy & permissions"}));
        // With three numbers expected and stepText equal to howTo, each of these modules must give
        // exactly three how-to steps.
        EXPECT_EQ(texts(page, "stepNumber"), (QStringList{"1", "2", "3"}));
        QStringList steps;
        for (std::string_view step : howTo(c.module)) steps.append(QString::fromUtf8(step));
        EXPECT_EQ(texts(page, "stepText"), steps);
        EXPECT_EQ(texts(page, "privacyNote"),
                  QStringList{QString::fromUtf8(privacyNote(c.module))});
        auto* icon = page.findChild<ModuleIcon*>();
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->symbol(), symbol(c.module));
        // The icon size is fixed at 52, whatever the module.
        EXPECT_EQ(icon->iconSize(), 52);
    }
}

// The interface's texts are English, with Western digits in them; the steps' numbers read the
// same, whatever digits the locale writes numbers in.
TEST_F(PagesTest, StepsAreNumberedInTheDigitsOfTheInterfaceUnderAnArabicLocale) {
    // Captures the default locale so it can be put back right after both pages are built, leaving
    // later tests unaffected.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    SetupView setup(model(), browser_);
    ModuleDetailView tool(Module::converter, model(), browser_);
    QLocale::setDefault(before);
    // Arabic (Egypt) writes numbers in Arabic-Indic digits, so "1", "2", "3" shows the numbers are
    // not formatted with the default locale.
    EXPECT_EQ(texts(setup, "stepNumber"), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(texts(tool, "stepNumber"), (QStringList{"1", "2", "3"}));
}

// The setup page's circles hold their numbers, and its symbols stand as tall as the names beside
// them, at a large font as at the standard one.
TEST_F(PagesTest, SetupPageSymbolsAndStepCirclesGrowWithTheFont) {
    // 9 and 15 points, so both checks must hold at a small and a large font.
    for (double points : {9.0, 15.0}) {
        SCOPED_TRACE(points);
        // Built before the page, so the page is made under it; it lasts until the end of this pass
        // of the loop.
        const testing::PinnedApplicationFont font(points);
        SetupView page(model(), browser_);
        for (const QLabel* circle : page.findChildren<QLabel*>("stepNumber")) {
            // Integer arithmetic: a line height of 17 gives 17 * 5 / 4 = 21, so that circle must
            // be at least 21 pixels tall; equal width keeps it square.
            EXPECT_GE(circle->height(), circle->fontMetrics().height() * 5 / 4);
            EXPECT_EQ(circle->width(), circle->height());
        }
        QWidget* row = page.findChild<QWidget*>("Duskveil");
        ASSERT_NE(row, nullptr);
        // The first QLabel found in the Duskveil row is taken as its symbol.
        const auto* symbol = row->findChild<QLabel*>();
        ASSERT_NE(symbol, nullptr);
        // capHeight is a qreal, so a cap height of 9 asks for a pixmap at least 13.5 units tall.
        EXPECT_GE(symbol->pixmap().deviceIndependentSize().height(),
                  row->fontMetrics().capHeight() * 3 / 2);
    }
}

TEST_F(PagesTest, SetupPageOpensTheFirstExtensionThatIsNotOn) {
    using States = ExtensionStatusModel::States;
    // Starts from every extension on, and each case below changes a single entry.
    States allOn;
    for (VelmoraExtension extension : kAllVelmoraExtensions) allOn[extension] = State::enabled;
    States secondUnknown = allOn;
    secondUnknown[VelmoraExtension::crumbgate] = State::unknown;
    States lastMissing = allOn;
    // Erased rather than set to unknown, so the case checks a key that is absent from the map.
    lastMissing.erase(VelmoraExtension::vigilon);
    struct Case {
        const char* name;
        States states;
        VelmoraExtension expected;
    } cases[] = {
        {"nothing known yet opens the first", {}, VelmoraExtension::duskveil},
        {"the first two on",
         {{VelmoraExtension::duskveil, State::enabled},
          {VelmoraExtension::crumbgate, State::enabled}},
         VelmoraExtension::foliosnap},
        {"unknown is not on", secondUnknown, VelmoraExtension::crumbgate},
        {"a missing entry is not on", lastMissing, VelmoraExtension::vigilon},
        {"all on opens the first", allOn, VelmoraExtension::duskveil},
    };
    // One page and one button for all cases; the button must read the states at click time.
    SetupView page(model(), browser_);
    auto* open = page.findChild<QPushButton*>("openBrowserExtensions");
    ASSERT_NE(open, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setStates(c.states);
        browser_.shown.clear();
        QTest::mouseClick(open, Qt::LeftButton);
        // E.g. duskveil and crumbgate on sends the click to foliosnap, the first in order not on;
        // with all on it goes back to duskveil.
        EXPECT_EQ(browser_.shown, std::vector<std::string>{bundleIdentifier(c.expected)});
    }
}

TEST_F(PagesTest, SetupPageRowsAndCountFollowTheStates) {
    SetupView page(model(), browser_);
    // Shown, because isVisible stays false for every child of a window that was never shown.
    page.show();
    auto* count = page.findChild<QLabel*>("count");
    ASSERT_NE(count, nullptr);
    // 19 extensions and 18 dividers, one between each neighbouring pair of rows.
    EXPECT_EQ(count->text(), "0 of 19 turned on");
    EXPECT_EQ(page.findChildren<QFrame*>("divider").size(), 18);

    QWidget* row = page.findChild<QWidget*>("Quillrun");
    ASSERT_NE(row, nullptr);
    auto* turnOn = row->findChild<QPushButton*>("turnOn");
    auto* on = row->findChild<QLabel*>("on");
    ASSERT_TRUE(turnOn && on);
    EXPECT_TRUE(turnOn->isVisible());
    EXPECT_FALSE(on->isVisible());
    // With no states known yet, a row's turnOn still opens its own extension.
    QTest::mouseClick(turnOn, Qt::LeftButton);
    EXPECT_EQ(browser_.shown,
              std::vector<std::string>{bundleIdentifier(VelmoraExtension::quillrun)});

    // Two enabled and one unknown give "2 of 19"; unknown is not counted as on.
    setStates({{VelmoraExtension::quillrun, State::enabled},
               {VelmoraExtension::duskveil, State::unknown},
               {VelmoraExtension::vigilon, State::enabled}});
    EXPECT_EQ(count->text(), "2 of 19 turned on");
    EXPECT_FALSE(turnOn->isVisible());
    EXPECT_TRUE(on->isVisible());
    QWidget* unknown = page.findChild<QWidget*>("Duskveil");
    ASSERT_NE(unknown, nullptr);
    EXPECT_TRUE(unknown->findChild<QPushButton*>("turnOn")->isVisible());

    // Each press of Refresh asks every extension once more.
    extensionStates_.replyToAll(FakeExtensionStateSource::Reply::enabled);
    // The fake source answers every request with enabled, and replies arrive later, hence the
    // wait.
    QTest::mouseClick(page.findChild<QPushButton*>("refresh"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return count->text() == "19 of 19 turned on"; }));
}

// With no browser to open, no button that would do nothing stays clickable; each says why.
TEST_F(PagesTest, WithoutAnInstalledBrowserTheOpeningButtonsAreDisabledAndSayWhy) {
    // Set before the pages are built, so they are built without a browser.
    browser_.installed = false;
    SetupView setup(model(), browser_);
    ModuleDetailView tool(Module::duskveil, model(), browser_);
    const QString why = "No Chromium, Google Chrome or Firefox is installed.";
    QList<QPushButton*> buttons{setup.findChild<QPushButton*>("openBrowserExtensions"),
                                tool.findChild<QPushButton*>("statusButton")};
    buttons += setup.findChildren<QPushButton*>("turnOn");
    // 21 = the setup page's open button, the tool's status button and 19 turnOn buttons, one per
    // row.
    ASSERT_EQ(buttons.size(), 21);
    for (QPushButton* button : buttons) {
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
        EXPECT_EQ(button->toolTip(), why);
        // Clicked despite being disabled, so that the shown check below proves no request goes
        // out.
        QTest::mouseClick(button, Qt::LeftButton);
    }
    EXPECT_TRUE(browser_.shown.empty());

    // The states change after installed is set back, and every button is expected to follow that
    // change: enabled again, with an empty tooltip.
    browser_.installed = true;
    setStates({{VelmoraExtension::duskveil, State::disabled}});
    for (QPushButton* button : buttons) {
        EXPECT_TRUE(button->isEnabled()) << button->text().toStdString();
        EXPECT_TRUE(button->toolTip().isEmpty());
    }
}

TEST_F(PagesTest, PrivacyPageListsItsFivePoints) {
    PrivacyView page;
    EXPECT_EQ(cardTitles(page), QStringList{"What stays on your computer"});
    const QStringList points = texts(page, "pointText");
    // Exactly five points; only the first and last are pinned by their opening words.
    ASSERT_EQ(points.size(), 5);
    EXPECT_TRUE(points.first().startsWith("Every tool runs on your computer."));
    EXPECT_TRUE(points.last().startsWith("Your browser asks before any tool"));
    for (const QLabel* symbol : page.findChildren<QLabel*>("pointSymbol")) {
        // Every point's symbol is 20 pixels wide, whatever its content.
        EXPECT_EQ(symbol->width(), 20);
    }
}

}  // namespace
}  // namespace velmora::app
