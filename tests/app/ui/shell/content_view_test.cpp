/*
 * Tests a view that pairs a sidebar with a page area, both driven by the shared settings model and
 * the fake extension-state source that the ShellTest fixture owns. The view is built only on first
 * use, so a test sets the fake's replies or stored settings first; showing the view then starts
 * the first refresh. Tests reach the view as a person does, by clicking sidebar rows at their
 * centres or routing through the model, then check the highlight, the page, the status dots and
 * their spoken and tooltip text. Later checks cover the sidebar's layout at changing widths and
 * font sizes, reloading on application activation, and a destroyed view no longer reacting.
 */
#include "app/ui/shell/content_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QToolTip>

#include <string>
#include <vector>

#include "app/core/extensions/extension_status_model.h"
#include "app/model/settings_model.h"
#include "app/ui/controls/status_dot.h"
#include "app/ui/controls/system_symbols.h"
#include "app/ui/pages/module_detail_view.h"
#include "app/ui/pages/privacy_view.h"
#include "app/ui/pages/setup_view.h"
#include "app/ui/shell/sidebar.h"
#include "pinned_application_font.h"
#include "qt_wait.h"
#include "shell_fixture.h"

namespace velmora::app {
namespace {

using testing::FakeExtensionStateSource;
using testing::waitUntil;
using State = ExtensionStatusModel::State;

class ContentViewTest : public testing::ShellTest {
  protected:
    // Creates the view lazily, so SetUp and the test body can configure replies and settings
    // before anything asks for extension states.
    ContentView& view() {
        if (!view_) view_ = std::make_unique<ContentView>(model(), browser_);
        return *view_;
    }
    Sidebar& sidebar() { return *view().sidebar(); }

    // Clicks the row's centre in the viewport, so selection passes through the sidebar's own mouse
    // handling rather than a direct setSelection call. An ASSERT here only returns from this
    // helper, so the calling test carries on after a missing row.
    void click(const Destination& destination) {
        QListWidgetItem* item = sidebar().itemFor(destination);
        ASSERT_NE(item, nullptr);
        const QRect rect = sidebar().visualItemRect(item);
        QTest::mouseClick(sidebar().viewport(), Qt::LeftButton, {}, rect.center());
    }

    // Waits until every extension has been asked and answered once more.
    void waitForRefresh(std::size_t questionsBefore) {
        // Each refresh asks once per extension, so the target is the earlier count plus the
        // extension count; with 19 extensions and 19 questions already asked, it waits for 38.
        ASSERT_TRUE(waitUntil([&] {
            return extensionStates_.questions().size() >=
                   questionsBefore + kAllVelmoraExtensions.size();
        }));
        QTest::qWait(1);
    }

    // Null until view() is first called; the fixture's destruction takes the view with it.
    std::unique_ptr<ContentView> view_;
};

TEST_F(ContentViewTest, SidebarListsThePagesByGroupInCatalogueOrder) {
    // Headers carry no destination; the rows after each one are its group's tools in order.
    std::vector<std::string> shown;
    // Header rows get a "# " prefix, so one list of strings can check both headers and tool rows
    // and their order.
    for (int row = 0; row < sidebar().count(); ++row) {
        const QListWidgetItem* item = sidebar().item(row);
        const auto destination = Sidebar::destination(item);
        const bool selectable = item->flags().testFlag(Qt::ItemIsSelectable);
        // A row is selectable exactly when it has a destination, which is what keeps headers from
        // being chosen.
        EXPECT_EQ(selectable, destination.has_value()) << item->text().toStdString();
        shown.push_back((destination ? "" : "# ") + item->text().toStdString());
    }
    // The "# " entry is a header with empty text, the gap that sets Privacy apart from the tool
    // groups.
    const std::vector<std::string> expected = {"Get Started",
                                               "# Reading & Viewing",
                                               "Duskveil",
                                               "Sinistrel",
                                               "Hide Cookie Banners",
                                               "Reelsweep",
                                               "Veilpick",
                                               "Image Zoom",
                                               "# Capture & Save",
                                               "Full-Page Screenshot",
                                               "Save Page as File",
                                               "Highlights & Notes",
                                               "Send to Desktop Apps",
                                               "# Tabs & Links",
                                               "Drawerly",
                                               "Tab Suspender",
                                               "Lassoly",
                                               "Metronel",
                                               "# Productivity",
                                               "Text Snippets",
                                               "Stillhour",
                                               "Instant Converter",
                                               "Vigilon",
                                               "Pryward",
                                               "# Designers & Developers",
                                               "Hueprobe",
                                               "Quillrun",
                                               "# ",
                                               "Privacy"};
    EXPECT_EQ(shown, expected);
    for (Module module : kAllModules) {
        EXPECT_NE(sidebar().itemFor(Destination::module(module)), nullptr);
    }
}

TEST_F(ContentViewTest, SelectionIsBoundBothWays) {
    // The view must be shown so that start-up has selected the setup row before anything is
    // checked.
    view().show();
    // Start-up selects the setup page, highlighted.
    ASSERT_EQ(sidebar().selectedItems().size(), 1);
    EXPECT_EQ(Sidebar::destination(sidebar().selectedItems().first()), Destination::setup());
    EXPECT_NE(qobject_cast<SetupView*>(view().page()), nullptr);

    // Selection flows from the sidebar into the model; the lines after the address check the
    // opposite direction.
    click(Destination::module(Module::stillhour));
    EXPECT_EQ(model().selection(), Destination::module(Module::stillhour));
    auto* page = qobject_cast<ModuleDetailView*>(view().page());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->module(), Module::stillhour);

    // A routed address moves the highlight and the page.
    model().open(QUrl("velmora://open/vigilon"));
    ASSERT_EQ(sidebar().selectedItems().size(), 1);
    EXPECT_EQ(Sidebar::destination(sidebar().selectedItems().first()),
              Destination::module(Module::vigilon));
    page = qobject_cast<ModuleDetailView*>(view().page());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->module(), Module::vigilon);

    click(Destination::privacy());
    EXPECT_EQ(model().selection(), Destination::privacy());
    EXPECT_NE(qobject_cast<PrivacyView*>(view().page()), nullptr);

    // No selection: no row highlighted, the setup page shown.
    model().setSelection(std::nullopt);
    EXPECT_TRUE(sidebar().selectedItems().isEmpty());
    EXPECT_NE(qobject_cast<SetupView*>(view().page()), nullptr);
}

TEST_F(ContentViewTest, TheDotsStayInViewWhileTheSidebarNarrowsAndWidens) {
    // A bare sidebar, without a content view, so only its own resizing moves the dots.
    Sidebar list(model());
    // Tall enough for every row, so no scroll bar comes and goes.
    list.resize(320, 1400);
    list.show();
    QTest::qWait(1);
    // The widths narrow and then widen again, for example 231 and then 260, so a dot must move
    // both inward and back outward.
    for (int width : {310, 300, 285, 270, 250, 231, 260, 245, 320, 300}) {
        SCOPED_TRACE(width);
        list.resize(width, 1400);
        QTest::qWait(1);
        const QRect shown = list.viewport()->rect();
        for (Module module : kAllModules) {
            SCOPED_TRACE(std::string(rawValue(module)));
            const StatusDot* dot = list.dotFor(module);
            // The dot's rectangle in viewport coordinates, comparable with the viewport's own
            // rect.
            const QRect area(dot->mapTo(list.viewport(), QPoint(0, 0)), dot->size());
            EXPECT_TRUE(dot->isVisible());
            EXPECT_TRUE(shown.contains(area)) << area.right() << " past " << shown.right();
            // At the row's trailing edge, not left behind where a wider row ended.
            EXPECT_GT(area.right(), shown.right() - 24);
        }
    }
}

// The sidebar with the item options its rows are drawn from.
class DrawnSidebar : public Sidebar {
  public:
    using Sidebar::Sidebar;
    // Where a row's name starts.
    int textLeft(QListWidgetItem* row) {
        // initViewItemOption is protected in the item view, which is why this subclass exists; the
        // option is filled the way a row with text and icon would be drawn, and the style gives
        // the text rectangle.
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        option.rect = visualItemRect(row);
        option.text = row->text();
        option.icon = row->icon();
        option.features |= QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
        option.decorationSize = iconSize();
        return style()->subElementRect(QStyle::SE_ItemViewItemText, &option, this).left();
    }
};

TEST_F(ContentViewTest, AtItsNarrowestTheSidebarShowsEveryNameWholeBesideItsDot) {
    // Runs once with the application font at 9 points and once at 15, each inside its own scope.
    for (double points : {9.0, 15.0}) {
        SCOPED_TRACE(points);
        const testing::PinnedApplicationFont font(points);
        DrawnSidebar list(model());
        // The sidebar at its narrowest allowed width is the hardest case for fitting a name beside
        // its dot.
        list.resize(list.minimumWidth(), 1400);
        list.show();
        QTest::qWait(1);
        // As tall as the names beside them.
        EXPECT_GE(list.iconSize().height(), list.fontMetrics().capHeight() * 3 / 2);
        for (Module module : kAllModules) {
            SCOPED_TRACE(std::string(rawValue(module)));
            QListWidgetItem* row = list.itemFor(Destination::module(module));
            const StatusDot* dot = list.dotFor(module);
            const int nameRight =
                list.textLeft(row) + list.fontMetrics().horizontalAdvance(row->text());
            // The name's right edge, its text start plus its advance, must end before the dot's
            // left edge.
            EXPECT_LT(nameRight, dot->mapTo(list.viewport(), QPoint(0, 0)).x());
        }
    }
}

TEST_F(ContentViewTest, ClickingASectionHeaderChangesNothing) {
    view().show();
    model().setSelection(Destination::module(Module::duskveil));
    // Duskveil is the first tool of its group, so the row just above it is that group's header.
    const int headerRow =
        sidebar().row(sidebar().itemFor(Destination::module(Module::duskveil))) - 1;
    QTest::mouseClick(sidebar().viewport(), Qt::LeftButton, {},
                      sidebar().visualItemRect(sidebar().item(headerRow)).center());
    EXPECT_EQ(model().selection(), Destination::module(Module::duskveil));
}

TEST_F(ContentViewTest, AnotherToolGetsANewPageAndHalfTypedTextIsGone) {
    view().show();
    click(Destination::module(Module::duskveil));
    // QPointer becomes null once the page is deleted, letting the test see that it was discarded.
    QPointer<QWidget> first = view().page();
    auto* field = first->findChild<QLineEdit*>("standInEditor");
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, "half-typed.exam");

    // Choosing the same tool again keeps the page as it is.
    model().setSelection(Destination::module(Module::duskveil));
    EXPECT_EQ(view().page(), first.data());

    click(Destination::module(Module::sinistrel));
    click(Destination::module(Module::duskveil));
    // Deletion of the old page may arrive through the event loop, so the test waits rather than
    // checking at once.
    ASSERT_TRUE(waitUntil([&] { return first.isNull(); })) << "the old page is discarded";
    field = view().page()->findChild<QLineEdit*>("standInEditor");
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->text().isEmpty());
}

TEST_F(ContentViewTest, DotsFollowTheStatesAndToolsSharingAnExtensionAgree) {
    // All replies are set before the view exists, since showing it triggers the refresh that asks.
    extensionStates_.replyToAll(FakeExtensionStateSource::Reply::disabled);
    extensionStates_.reply(bundleIdentifier(VelmoraExtension::foliosnap),
                           FakeExtensionStateSource::Reply::enabled);
    extensionStates_.reply(bundleIdentifier(VelmoraExtension::duskveil),
                           FakeExtensionStateSource::Reply::noState);
    // Before any answer every dot is off.
    for (Module module : kAllModules) {
        SCOPED_TRACE(std::string(rawValue(module)));
        // Before any answer every dot is in the unknown state and reads as off.
        EXPECT_EQ(sidebar().dotFor(module)->state(), State::unknown);
        EXPECT_EQ(sidebar().dotFor(module)->toolTip(), "Off in your browser");
    }

    // Shown for the first time: one refresh.
    view().show();
    // The refresh is done once the model holds a state for every extension.
    ASSERT_TRUE(waitUntil(
        [&] { return model().status().states().size() == kAllVelmoraExtensions.size(); }));

    // Both tools are shown on by the single enabled reply for foliosnap, so tools sharing one
    // extension show the same state.
    for (Module module : {Module::fullPageScreenshot, Module::savePage}) {
        SCOPED_TRACE(std::string(rawValue(module)));
        EXPECT_EQ(sidebar().dotFor(module)->state(), State::enabled);
        EXPECT_EQ(sidebar().dotFor(module)->toolTip(), "On in your browser");
        EXPECT_EQ(sidebar().dotFor(module)->accessibleName(), "On in your browser");
    }
    // An extension without a state looks and reads like one turned off.
    EXPECT_EQ(sidebar().dotFor(Module::duskveil)->state(), State::unknown);
    EXPECT_EQ(sidebar().dotFor(Module::duskveil)->toolTip(), "Off in your browser");
    EXPECT_EQ(sidebar().dotFor(Module::duskveil)->color(),
              sidebar().dotFor(Module::drawerly)->color());
    EXPECT_EQ(sidebar().dotFor(Module::drawerly)->state(), State::disabled);
    EXPECT_EQ(sidebar().dotFor(Module::tabSuspender)->state(), State::disabled);
}

// The whole way from the browser's answer to what the user sees: the sidebar's dot, the tool
// page's status box and the setup page's row and count, each naming the browser.
TEST_F(ContentViewTest, AnExtensionTheBrowserReportsOnIsShownOnEverywhere) {
    // Naming the answering browser turns "your browser" in every text into "Chromium".
    extensionStates_.answerFrom("Chromium");
    extensionStates_.replyToAll(FakeExtensionStateSource::Reply::disabled);
    extensionStates_.reply(bundleIdentifier(VelmoraExtension::foliosnap),
                           FakeExtensionStateSource::Reply::enabled);
    view().show();
    ASSERT_TRUE(waitUntil(
        [&] { return model().status().states().size() == kAllVelmoraExtensions.size(); }));

    const StatusDot* on = sidebar().dotFor(Module::fullPageScreenshot);
    EXPECT_EQ(on->color(), tintColor(SystemTint::green));
    EXPECT_EQ(on->toolTip(), "On in Chromium");
    EXPECT_EQ(sidebar().dotFor(Module::duskveil)->toolTip(), "Off in Chromium");

    model().setSelection(Destination::module(Module::fullPageScreenshot));
    auto* title = view().page()->findChild<QLabel*>("statusTitle");
    auto* button = view().page()->findChild<QPushButton*>("statusButton");
    ASSERT_TRUE(title && button);
    EXPECT_EQ(title->text(), "Turned on in Chromium");
    EXPECT_EQ(button->text(), "Chromium Extensions…");
    model().setSelection(Destination::module(Module::duskveil));
    title = view().page()->findChild<QLabel*>("statusTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "Turned off in Chromium");

    model().setSelection(Destination::setup());
    auto* count = view().page()->findChild<QLabel*>("count");
    ASSERT_NE(count, nullptr);
    // Only foliosnap is on; it counts once among 19 although two tools use it.
    EXPECT_EQ(count->text(), "1 of 19 turned on");
    QWidget* row = view().page()->findChild<QWidget*>("Foliosnap");
    ASSERT_NE(row, nullptr);
    // The setup row for that extension shows its "on" label and hides its "Turn On" button.
    EXPECT_TRUE(row->findChild<QLabel*>("on")->isVisibleTo(row));
    EXPECT_FALSE(row->findChild<QPushButton*>("turnOn")->isVisibleTo(row));
}

// The dots sit in a layer that lets clicks through to their rows; their help texts still show.
TEST_F(ContentViewTest, PointingAtADotShowsItsHelpText) {
    view().show();
    // The tooltip can appear only once the window is on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view()));
    StatusDot* dot = sidebar().dotFor(Module::stillhour);
    const QPoint centre = dot->mapTo(sidebar().viewport(), dot->rect().center());
    // The help event goes to the viewport at the dot's centre, since the dots' layer passes mouse
    // events through to the rows.
    QHelpEvent help(QEvent::ToolTip, centre, sidebar().viewport()->mapToGlobal(centre));
    QApplication::sendEvent(sidebar().viewport(), &help);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "Off in your browser");
    // Hidden again so no tooltip lingers into later tests.
    QToolTip::hideText();
}

TEST_F(ContentViewTest, BecomingActiveReloadsTheSettingsAndRefreshesTheStates) {
    view().show();
    // The first refresh finishes before the stored settings and the replies are changed, so later
    // effects come only from activation.
    ASSERT_TRUE(waitUntil(
        [&] { return extensionStates_.questions().size() == kAllVelmoraExtensions.size(); }));
    ASSERT_TRUE(model().settings().get<DuskveilSettings>().enabled);

    DuskveilSettings changed;
    changed.enabled = false;
    // Writes the settings without notifying the model, so only an explicit reload can pick them
    // up.
    storeQuietly(changed);
    extensionStates_.replyToAll(FakeExtensionStateSource::Reply::enabled);
    ASSERT_TRUE(model().settings().get<DuskveilSettings>().enabled) << "nothing told the model";

    // Going inactive must neither reload settings nor change anything the model holds.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_TRUE(model().settings().get<DuskveilSettings>().enabled) << "only activation reloads";

    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_FALSE(model().settings().get<DuskveilSettings>().enabled);
    // Activation also refreshes the states, now answered with every extension enabled.
    ASSERT_TRUE(waitUntil([&] { return model().status().enabledCount() == 19; }));
    EXPECT_EQ(sidebar().dotFor(Module::quillrun)->state(), State::enabled);
}

TEST_F(ContentViewTest, AClosedWindowNeitherRefreshesNorReloads) {
    { ContentView gone(model(), browser_); }
    DuskveilSettings changed;
    changed.enabled = false;
    storeQuietly(changed);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    QTest::qWait(1);
    EXPECT_TRUE(model().settings().get<DuskveilSettings>().enabled);
    // No question reached the fake, so the destroyed view did not start a refresh.
    EXPECT_TRUE(extensionStates_.questions().empty());
}

}  // namespace
}  // namespace velmora::app
