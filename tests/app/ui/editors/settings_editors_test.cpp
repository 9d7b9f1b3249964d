// Each user action on an editor is one edit of one record and one save; what another client
// stores shows without a save; a tool that is off disables exactly the controls it names.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLocale>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpontaneKeyEvent>
#include <QTimeEdit>
#include <QTimeZone>
#include <QToolButton>
#include <QWheelEvent>

#include <functional>
#include <string>
#include <vector>

#include "app/ui/controls/domain_list_editor.h"
#include "app/ui/controls/eliding_combo_box.h"
#include "app/ui/controls/stepped_slider.h"
#include "app/ui/editors/settings_editors.h"
#include "pinned_application_font.h"
#include "shared/settings_records.h"
#include "tests/app/ui/editors/editor_actions.h"

namespace velmora::app {
namespace {

using namespace velmora::testing;
using Make = QWidget* (*)(SettingsModel&, QWidget*);
using Sites = std::vector<std::string>;

class SettingsEditorsTest : public ::testing::Test {
  protected:
    // Pins the default locale so readouts such as "100%" and "312 ms" have a fixed form. TearDown
    // restores the system locale so later tests are not affected.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

// One user action on one editor. `make` builds it, `act` performs the action, `key` is the record
// that must be written exactly once, and `check` inspects what was stored.
struct ActionCase {
    const char* fault;
    Make make;
    std::function<void(QWidget*)> act;
    SettingsKey key;
    std::function<void(EditorWorld&)> check;
};

// T is named explicitly and Check is deduced, so a case can pass a plain lambda over the typed
// record and get back a check over the whole world.
template <class T, class Check>
std::function<void(EditorWorld&)> expectStored(Check check) {
    return [check](EditorWorld& world) { check(world.stored<T>()); };
}

TEST_F(SettingsEditorsTest, EachActionIsOneEditAndOneSave) {
    using K = SettingsKey;
    using D = DuskveilSettings;
    using L = LoupellaSettings;
    using Si = SinistrelSettings;
    using T = TabSuspenderSettings;
    using C = ConverterSettings;
    std::vector<ActionCase> cases = {
        {"dark mode toggle", makeDuskveilEditor,
         [](QWidget* e) { clickText(e, "Turn on dark mode"); }, K::duskveil,
         expectStored<D>([](const D& d) { EXPECT_FALSE(d.enabled); })},
        {"dark mode style radio", makeDuskveilEditor,
         [](QWidget* e) { clickText(e, "Simple invert — flips every color"); }, K::duskveil,
         expectStored<D>([](const D& d) { EXPECT_EQ(d.engine, D::Engine::filter); })},
        {"dark mode apply-to radio", makeDuskveilEditor,
         [](QWidget* e) { clickText(e, "Only the sites listed"); }, K::duskveil,
         expectStored<D>([](const D& d) {
             // Switching to list mode changes only the mode and leaves the included list empty.
             EXPECT_EQ(d.mode, D::Mode::list);
             EXPECT_TRUE(d.includedSites.empty());
         })},
        {"dark mode site list in all-sites mode edits the excluded sites", makeDuskveilEditor,
         [](QWidget* e) { addSite(e, "excludedSites", "a.com"); }, K::duskveil,
         expectStored<D>([](const D& d) {
             // In all-sites mode the list shown is the excluded one, so adding a site touches only
             // excludedSites.
             EXPECT_EQ(d.excludedSites, Sites{"a.com"});
             EXPECT_TRUE(d.includedSites.empty());
         })},
        {"dark mode contrast slider", makeDuskveilEditor,
         [](QWidget* e) { stepSlider(e, "contrast", Qt::Key_Right); }, K::duskveil,
         expectStored<D>([](const D& d) { EXPECT_EQ(d.contrast, 105); })},
        {"warmth slider", makeDuskveilEditor,
         [](QWidget* e) { stepSlider(e, "sepia", Qt::Key_End); }, K::duskveil,
         expectStored<D>([](const D& d) { EXPECT_EQ(d.sepia, 100); })},
        {"cookie allow-list addition also reloads the content blocker", makeCookieEditor,
         [](QWidget* e) { addSite(e, "allowlist", "https://shop.example/"); }, K::cookies,
         [](EditorWorld& w) {
             // The URL is reduced to its host before storing, and the addition asks the reloader
             // for exactly one reload.
             EXPECT_EQ(w.stored<CookieSettings>().allowlist, Sites{"shop.example"});
             EXPECT_EQ(w.reloader.requests().size(), 1u);
         }},
        {"image zoom toggle", makeLoupellaEditor,
         [](QWidget* e) { clickText(e, "Turn on image zoom"); }, K::loupella,
         expectStored<L>([](const L& l) { EXPECT_FALSE(l.enabled); })},
        {"shift-only toggle writes the trigger", makeLoupellaEditor,
         [](QWidget* e) { clickText(e, "Only while holding Shift"); }, K::loupella,
         expectStored<L>([](const L& l) { EXPECT_EQ(l.trigger, L::Trigger::shift); })},
        {"delay slider steps by 50", makeLoupellaEditor,
         [](QWidget* e) { stepSlider(e, "delayMs", Qt::Key_Right); }, K::loupella,
         expectStored<L>([](const L& l) { EXPECT_EQ(l.delayMs, 350); })},
        {"image zoom site list", makeLoupellaEditor,
         [](QWidget* e) { addSite(e, "excludedSites", "www.b.org"); }, K::loupella,
         expectStored<L>([](const L& l) { EXPECT_EQ(l.excludedSites, Sites{"b.org"}); })},
        {"text direction toggle", makeSinistrelEditor,
         [](QWidget* e) { clickText(e, "Fix Arabic text direction"); }, K::sinistrel,
         expectStored<Si>([](const Si& s) { EXPECT_FALSE(s.enabled); })},
        {"works-on radio", makeSinistrelEditor,
         [](QWidget* e) { clickText(e, "All sites, except the ones listed"); }, K::sinistrel,
         expectStored<Si>([](const Si& s) { EXPECT_EQ(s.mode, Si::Mode::all); })},
        {"clearer font toggle", makeSinistrelEditor,
         [](QWidget* e) { clickText(e, "Show Arabic in a clearer font"); }, K::sinistrel,
         expectStored<Si>([](const Si& s) { EXPECT_TRUE(s.arabicFont); })},
        {"the first site added sorts the built-in list", makeSinistrelEditor,
         [](QWidget* e) { addSite(e, "sites", "aa.example"); }, K::sinistrel,
         expectStored<Si>([](const Si& s) {
             // The expected list is the built-in sites plus the new one, sorted, because adding a
             // site sorts the whole list, built-in entries included.
             Sites expected{kSinistrelDefaultSites.begin(), kSinistrelDefaultSites.end()};
             expected.push_back("aa.example");
             std::sort(expected.begin(), expected.end());
             EXPECT_EQ(s.sites, expected);
         })},
        {"unlocked sites", makePrywardEditor,
         [](QWidget* e) { addSite(e, "sites", "docs.example.com"); }, K::pryward,
         expectStored<PrywardSettings>(
             [](const PrywardSettings& p) { EXPECT_EQ(p.sites, Sites{"docs.example.com"}); })},
        {"tab suspender toggle", makeTabSuspenderEditor,
         [](QWidget* e) { clickText(e, "Suspend tabs I haven't used"); }, K::tabSuspender,
         expectStored<T>([](const T& t) { EXPECT_FALSE(t.enabled); })},
        {"after picker picks the next option", makeTabSuspenderEditor,
         [](QWidget* e) { stepPicker(e, "afterMinutes", Qt::Key_Down); }, K::tabSuspender,
         expectStored<T>([](const T& t) { EXPECT_EQ(t.afterMinutes, 120); })},
        {"pinned tabs toggle", makeTabSuspenderEditor,
         [](QWidget* e) { clickText(e, "Never suspend pinned tabs"); }, K::tabSuspender,
         expectStored<T>([](const T& t) { EXPECT_FALSE(t.skipPinned); })},
        {"audible tabs toggle", makeTabSuspenderEditor,
         [](QWidget* e) { clickText(e, "Never suspend tabs playing sound"); }, K::tabSuspender,
         expectStored<T>([](const T& t) { EXPECT_FALSE(t.skipAudible); })},
        {"tab suspender site list", makeTabSuspenderEditor,
         [](QWidget* e) { addSite(e, "excludedSites", "music.example"); }, K::tabSuspender,
         expectStored<T>([](const T& t) { EXPECT_EQ(t.excludedSites, Sites{"music.example"}); })},
        {"lassoly toggle", makeLassolyEditor, [](QWidget* e) { clickText(e, "Turn on Lassoly"); },
         K::lassoly,
         expectStored<LassolySettings>([](const LassolySettings& l) { EXPECT_FALSE(l.enabled); })},
        {"modifier picker stores shift-alt", makeLassolyEditor,
         [](QWidget* e) { stepPicker(e, "modifier", Qt::Key_Down); }, K::lassoly,
         [](EditorWorld& w) {
             EXPECT_EQ(w.stored<LassolySettings>().modifier, LassolySettings::Modifier::shiftAlt);
             // Also checks the raw text stored under the lassoly key for the quoted spelling, so
             // the serialized form is pinned and not just the round-tripped enum.
             EXPECT_NE(w.other.data(K::lassoly)->find("\"shift-alt\""), std::string::npos);
         }},
        {"converter toggle", makeConverterEditor,
         [](QWidget* e) { clickText(e, "Show conversions when I select text"); }, K::converter,
         expectStored<C>([](const C& c) { EXPECT_FALSE(c.enabled); })},
        {"currency picker stores the next code", makeConverterEditor,
         [](QWidget* e) { stepPicker(e, "homeCurrency", Qt::Key_Down); }, K::converter,
         expectStored<C>([](const C& c) { EXPECT_EQ(c.homeCurrency, "SAR"); })},
        {"time-zone picker skips the divider and stores the identifier as it is",
         makeConverterEditor, [](QWidget* e) { stepPicker(e, "homeTimeZone", Qt::Key_Down); },
         K::converter, expectStored<C>([](const C& c) {
             // Moving down from the default entry passes the divider and lands on the first
             // available zone id, which is stored exactly as Qt spells it.
             EXPECT_EQ(c.homeTimeZone, QTimeZone::availableTimeZoneIds().value(0).toStdString());
         })},
        {"units segment", makeConverterEditor,
         [](QWidget* e) { clickText(e, "Imperial (mi, lb, °F)"); }, K::converter,
         expectStored<C>([](const C& c) { EXPECT_EQ(c.unitSystem, C::UnitSystem::imperial); })},
        {"exchange rates toggle", makeConverterEditor,
         [](QWidget* e) { clickText(e, "Download exchange rates once a day"); }, K::converter,
         expectStored<C>([](const C& c) { EXPECT_TRUE(c.currencyRates); })},
    };
    using Y = YouTubeSettings;
    // Each label is paired with a pointer to the field its toggle should flip.
    const std::pair<const char*, bool Y::*> youtubeToggles[] = {
        {"Shorts", &Y::hideShorts},
        {"Open Shorts as normal videos", &Y::redirectShorts},
        {"Home page feed", &Y::hideHomeFeed},
        {"Suggested videos next to the player", &Y::hideRelated},
        {"End screens and video cards", &Y::hideEndScreen},
        {"Comments", &Y::hideComments},
    };
    for (const auto& [label, member] : youtubeToggles) {
        cases.push_back({label, makeYouTubeEditor, [label](QWidget* e) { clickText(e, label); },
                         K::youtube,
                         [member](EditorWorld& w) {
                             // Expected is a default record with only this field inverted.
                             // Comparing whole records catches a toggle that also changes a
                             // neighbouring field.
                             Y expected;
                             expected.*member = !(expected.*member);
                             EXPECT_EQ(w.stored<Y>(), expected) << "only its own field";
                         }});
    }
    // settle() lets queued saves finish before the writes are counted. Both counts are needed: one
    // per key, and one in total.
    for (const ActionCase& c : cases) {
        SCOPED_TRACE(c.fault);
        EditorWorld world;
        QWidget* editor = world.show(c.make);
        c.act(editor);
        world.settle();
        EXPECT_EQ(world.writes(c.key), 1);
        EXPECT_EQ(world.writes(), 1) << "no other record is written";
        c.check(world);
    }
}

// Names in `disabled` must exist, be disabled and still be visible. Names in `enabled` must exist
// and be both enabled and visible.
struct OffCase {
    const char* fault;
    Make make;
    std::function<void(EditorWorld&)> turnOff;  // stored before the editor is made
    std::vector<const char*> disabled;
    std::vector<const char*> enabled;
};

// Stores a default record with only `enabled` cleared, before the editor is built, so the editor
// starts in the off state.
template <class T>
std::function<void(EditorWorld&)> storedOff() {
    return [](EditorWorld& world) {
        T record;
        record.enabled = false;
        world.storeBefore(record);
    };
}

// `found` tells a missing widget apart from a disabled one. The function returns true only for a
// widget that exists and is both enabled and visible within `root`.
bool isEnabledIn(QWidget* root, const char* name, bool& found) {
    QWidget* widget = named<QWidget>(root, name);
    found = widget != nullptr;
    return found && widget->isEnabledTo(root) && widget->isVisibleTo(root);
}

TEST_F(SettingsEditorsTest, AToolThatIsOffDisablesExactlyTheNamedControls) {
    // "enabled" is in the enabled list of every case, so a tool that is off can always be turned
    // back on.
    const OffCase cases[] = {
        {"dark mode: only the two radio groups",
         makeDuskveilEditor,
         storedOff<DuskveilSettings>(),
         {"engine", "mode"},
         {"enabled", "excludedSites", "brightness", "contrast", "sepia", "imageBrightness"}},
        {"image zoom: only the shift toggle",
         makeLoupellaEditor,
         storedOff<LoupellaSettings>(),
         {"shiftOnly"},
         {"enabled", "delayMs", "excludedSites"}},
        {"text direction: works-on and the font",
         makeSinistrelEditor,
         storedOff<SinistrelSettings>(),
         {"mode", "arabicFont"},
         {"enabled", "sites"}},
        {"tab suspender: only the after picker",
         makeTabSuspenderEditor,
         storedOff<TabSuspenderSettings>(),
         {"afterMinutes"},
         {"enabled", "skipPinned", "skipAudible", "excludedSites"}},
        {"lassoly: the picker stays",
         makeLassolyEditor,
         storedOff<LassolySettings>(),
         {},
         {"enabled", "modifier"}},
        {"converter: nothing is ever disabled",
         makeConverterEditor,
         storedOff<ConverterSettings>(),
         {},
         {"enabled", "homeCurrency", "homeTimeZone", "unitSystem", "currencyRates"}},
    };
    for (const OffCase& c : cases) {
        SCOPED_TRACE(c.fault);
        EditorWorld world;
        // The off record must be stored before show(): the editor reads it when it is built, not
        // through a later update.
        c.turnOff(world);
        QWidget* editor = world.show(c.make);
        bool found = false;
        for (const char* name : c.disabled) {
            EXPECT_FALSE(isEnabledIn(editor, name, found)) << name;
            EXPECT_TRUE(found) << name;
            // isEnabledIn() is also false for a hidden control, so this check separates "disabled"
            // from "hidden".
            EXPECT_TRUE(named<QWidget>(editor, name)->isVisibleTo(editor))
                << name << " is disabled, not hidden";
        }
        for (const char* name : c.enabled) {
            EXPECT_TRUE(isEnabledIn(editor, name, found)) << name;
            EXPECT_TRUE(found) << name;
        }
        // Building an editor over an off record must not write anything.
        EXPECT_EQ(world.writes(), 0);
    }
}

TEST_F(SettingsEditorsTest, TurningTheToolOnEnablesThemAgain) {
    EditorWorld world;
    storedOff<DuskveilSettings>()(world);
    QWidget* editor = world.show(makeDuskveilEditor);
    // A single click turns the tool back on. It is the only write, and it re-enables both radio
    // groups.
    clickText(editor, "Turn on dark mode");
    world.settle();
    bool found = false;
    EXPECT_TRUE(isEnabledIn(editor, "engine", found));
    EXPECT_TRUE(isEnabledIn(editor, "mode", found));
    EXPECT_EQ(world.writes(), 1);
}

TEST_F(SettingsEditorsTest, AnotherClientsChangeShowsWithoutASave) {
    EditorWorld world;
    // All five editors are live at once, so each storeElsewhere below must reach only the editor
    // for its own record.
    QWidget* dark = world.show(makeDuskveilEditor);
    QWidget* zoom = world.show(makeLoupellaEditor);
    QWidget* tabs = world.show(makeTabSuspenderEditor);
    QWidget* lasso = world.show(makeLassolyEditor);
    QWidget* converter = world.show(makeConverterEditor);

    DuskveilSettings d;
    d.mode = DuskveilSettings::Mode::list;
    d.engine = DuskveilSettings::Engine::filter;
    d.includedSites = {"x.com"};
    world.storeElsewhere(d);
    EXPECT_TRUE(named<QWidget>(dark, "includedSites")->isVisibleTo(dark));
    EXPECT_FALSE(named<QWidget>(dark, "excludedSites")->isVisibleTo(dark));
    EXPECT_TRUE(withText<QAbstractButton>(dark, "Only the sites listed")->isChecked());
    // The filter engine was stored along with list mode, which is why image brightness is hidden
    // here.
    EXPECT_FALSE(named<QWidget>(dark, "imageBrightness")->isVisibleTo(dark))
        << "image brightness is for the smart engine only";

    LoupellaSettings l;
    l.trigger = LoupellaSettings::Trigger::shift;
    // 312.7 reads as "312 ms", so the readout truncates the fraction instead of rounding it up to
    // 313.
    l.delayMs = 312.7;
    world.storeElsewhere(l);
    EXPECT_TRUE(named<QCheckBox>(zoom, "shiftOnly")->isChecked());
    EXPECT_EQ(named<SteppedSlider>(zoom, "delayMs")->readout(), "312 ms");

    TabSuspenderSettings t;
    t.afterMinutes = 45;
    world.storeElsewhere(t);
    // 45 matches no option, so the picker selects nothing rather than the nearest value.
    EXPECT_EQ(named<QComboBox>(tabs, "afterMinutes")->currentIndex(), -1)
        << "a value no option holds selects none";
    t.afterMinutes = 240;
    world.storeElsewhere(t);
    EXPECT_EQ(named<QComboBox>(tabs, "afterMinutes")->currentText(), "240 minutes");

    LassolySettings s;
    s.modifier = LassolySettings::Modifier::shiftAlt;
    world.storeElsewhere(s);
    EXPECT_EQ(named<QComboBox>(lasso, "modifier")->currentText(), "⇧ Shift + Alt");

    ConverterSettings c;
    c.homeCurrency = "XYZ";
    c.homeTimeZone = "America/New_York";
    world.storeElsewhere(c);
    EXPECT_EQ(named<QComboBox>(converter, "homeCurrency")->currentIndex(), -1);
    // The stored identifier keeps its underscore, and the picker shows it with a space.
    EXPECT_EQ(named<QComboBox>(converter, "homeTimeZone")->currentText(), "America/New York");

    EXPECT_EQ(world.writes(), 0) << "programmatic updates never write back";
    // 240 is the last value stored elsewhere. The editor holds it without having written it.
    EXPECT_EQ(world.stored<TabSuspenderSettings>().afterMinutes, 240);
}

TEST_F(SettingsEditorsTest, DefaultsReadInTheLocalesForm) {
    EditorWorld world;
    QWidget* dark = world.show(makeDuskveilEditor);
    QWidget* zoom = world.show(makeLoupellaEditor);
    QWidget* tabs = world.show(makeTabSuspenderEditor);
    QWidget* converter = world.show(makeConverterEditor);
    EXPECT_EQ(named<SteppedSlider>(dark, "brightness")->readout(), "100%");
    EXPECT_EQ(named<SteppedSlider>(dark, "contrast")->readout(), "100%");
    EXPECT_EQ(named<SteppedSlider>(dark, "sepia")->readout(), "0%");
    EXPECT_EQ(named<SteppedSlider>(dark, "imageBrightness")->readout(), "90%");
    EXPECT_EQ(named<SteppedSlider>(zoom, "delayMs")->readout(), "300 ms");
    EXPECT_EQ(named<QComboBox>(tabs, "afterMinutes")->currentText(), "60 minutes");
    // The converter's defaults are a fixed currency and a "This Computer (…)" time-zone entry.
    // Only its prefix is checked, because the rest depends on the machine.
    EXPECT_EQ(named<QComboBox>(converter, "homeCurrency")->currentText(), "EGP — Egyptian Pound");
    EXPECT_TRUE(
        named<QComboBox>(converter, "homeTimeZone")->currentText().startsWith("This Computer ("));
    EXPECT_EQ(world.writes(), 0);
}

TEST_F(SettingsEditorsTest, SwitchingTheListModeKeepsBothListsAndStartsTheShownOneEmpty) {
    EditorWorld world;
    DuskveilSettings stored;
    stored.excludedSites = {"a.com"};
    // Both lists start non-empty, so the test can show that a mode switch clears neither of them.
    stored.includedSites = {"b.com"};
    world.storeBefore(stored);
    QWidget* dark = world.show(makeDuskveilEditor);
    auto* included = named<DomainListEditor>(dark, "includedSites");
    // Left-over text in the hidden list's field must be gone once that list is shown.
    included->findChild<QLineEdit*>("input")->setText("left over");
    clickText(dark, "Only the sites listed");
    world.settle();
    EXPECT_TRUE(included->isVisibleTo(dark));
    EXPECT_EQ(included->input(), "") << "a newly shown list starts with an empty field";
    EXPECT_EQ(world.stored<DuskveilSettings>().excludedSites, Sites{"a.com"});
    EXPECT_EQ(world.stored<DuskveilSettings>().includedSites, Sites{"b.com"});
    // The second write switches the engine, which hides image brightness; its stored 90 must
    // survive.
    clickText(dark, "Simple invert — flips every color");
    world.settle();
    EXPECT_EQ(world.stored<DuskveilSettings>().imageBrightness, 90)
        << "hiding image brightness keeps its value";
    EXPECT_EQ(world.writes(), 2);
}

TEST_F(SettingsEditorsTest, TheBuiltInSitesShowInTheirStoredOrder) {
    EditorWorld world;
    QWidget* editor = world.show(makeSinistrelEditor);
    std::vector<std::string> shown;
    for (QToolButton* button :
         named<DomainListEditor>(editor, "sites")->findChildren<QToolButton*>()) {
        // The site is recovered from each remove button's accessible name by dropping the "Remove
        // " prefix. The buttons are compared in the order findChildren returns them.
        shown.push_back(button->accessibleName().mid(QString("Remove ").size()).toStdString());
    }
    EXPECT_EQ(shown, Sites(kSinistrelDefaultSites.begin(), kSinistrelDefaultSites.end()));
    EXPECT_EQ(world.writes(), 0);
}

TEST_F(SettingsEditorsTest, AnAllowListSiteAlreadyListedReloadsNothing) {
    EditorWorld world;
    world.storeBefore(CookieSettings{{"a.com"}});
    QWidget* editor = world.show(makeCookieEditor);
    addSite(editor, "allowlist", "www.a.com");
    world.settle();
    EXPECT_EQ(world.writes(), 0);
    EXPECT_TRUE(world.reloader.requests().empty());
    EXPECT_EQ(named<DomainListEditor>(editor, "allowlist")->input(), "");
}

// One notch of the wheel over `widget`'s centre, delivered as the window system's own, so that
// what `widget` leaves goes on to the widgets it sits in.
void turnWheelOver(QWidget* widget) {
    const QPointF centre = QRectF(widget->rect()).center();
    // An angle delta of (0, -120) is one standard notch toward the user, which scrolls a page
    // down.
    QWheelEvent wheel(centre, widget->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent() would mark it as the app's own, which Qt hands to `widget` alone.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    // notify() runs Qt's normal delivery, so a wheel event the widget ignores is passed on to its
    // parents.
    qApp->notify(widget, &wheel);
}

TEST_F(SettingsEditorsTest, TheWheelScrollsThePageOverAControlTheUserHasNotChosen) {
    struct Case {
        const char* fault;
        Make make;
        // `before` stores whatever the editor needs to show its control, and `control` finds that
        // control inside the built editor.
        std::function<void(EditorWorld&)> before;
        std::function<QWidget*(QWidget*)> control;
    } cases[] = {
        {"a percent slider", makeDuskveilEditor, [](EditorWorld&) {},
         [](QWidget* e) { return named<SteppedSlider>(e, "brightness")->slider(); }},
        {"a pop-up picker", makeTabSuspenderEditor, [](EditorWorld&) {},
         [](QWidget* e) { return named<QWidget>(e, "afterMinutes"); }},
        {"a schedule's time picker",
         [](SettingsModel& model, QWidget* parent) { return makeStillhourEditor(model, parent); },
         [](EditorWorld& world) {
             StillhourSettings record;
             // One schedule must exist, or the editor has no time picker to find.
             record.schedules = {FocusSchedule{}};
             world.storeBefore(record);
         },
         [](QWidget* e) { return static_cast<QWidget*>(e->findChild<QTimeEdit*>()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        EditorWorld world;
        c.before(world);
        QScrollArea* page = nullptr;
        QWidget* editor = nullptr;
        // The editor is wrapped in a scroll area 150 pixels tall, so the page is taller than the
        // view and has room to scroll. setWidget() reparents the editor, which is why it is made
        // without a parent.
        world.show([&](SettingsModel& model, QWidget* parent) {
            page = new QScrollArea(parent);
            page->setWidgetResizable(true);
            page->setFixedHeight(150);
            editor = c.make(model, nullptr);
            page->setWidget(editor);
            return page;
        });
        world.window.activateWindow();
        // Focus can only be given and checked in an active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&world.window));
        QWidget* control = c.control(editor);
        ASSERT_NE(control, nullptr);
        // The first wheel turn below must happen while the control has no focus.
        ASSERT_FALSE(control->hasFocus());

        turnWheelOver(control);
        world.settle();
        EXPECT_EQ(world.writes(), 0) << "scrolling past a control changes nothing";
        // Scrolling past the control must write nothing and must scroll the page instead.
        EXPECT_GT(page->verticalScrollBar()->value(), 0) << "the page scrolls instead";

        control->setFocus();
        turnWheelOver(control);
        world.settle();
        // Once the control has focus, the same turn changes its value and produces exactly one
        // save.
        EXPECT_EQ(world.writes(), 1) << "a control the user chose takes the wheel, one save";
    }
}

// The editors whose settings card has label-and-picker rows.
struct PickerEditor {
    const char* name;
    Make make;
};
// The editors whose settings card has label-and-picker rows, each with a name for the trace.
const PickerEditor kPickerEditors[] = {{"converter", makeConverterEditor},
                                       {"tab suspender", makeTabSuspenderEditor},
                                       {"lassoly", makeLassolyEditor}};

TEST_F(SettingsEditorsTest, PickersShowTheirWholeValueAtALargeFontWhereTheCardHasRoom) {
    // The large font is held for the whole test, so every editor below is laid out with it.
    const PinnedApplicationFont large(15);
    for (const PickerEditor& editor : kPickerEditors) {
        SCOPED_TRACE(editor.name);
        EditorWorld world;
        QWidget* card = world.show(editor.make);
        const QList<QComboBox*> pickers = card->findChildren<QComboBox*>();
        ASSERT_FALSE(pickers.isEmpty());
        for (QComboBox* picker : pickers) {
            SCOPED_TRACE(picker->currentText().toStdString());
            // The widest item fits, so the chosen one does whichever it is.
            EXPECT_GE(picker->width(), picker->sizeHint().width());
        }
    }
}

TEST_F(SettingsEditorsTest, PickersGiveWayInACardWithLessRoom) {
    const PinnedApplicationFont large(15);
    for (const PickerEditor& editor : kPickerEditors) {
        SCOPED_TRACE(editor.name);
        EditorWorld world;
        // A window 380 wide gives the card less room than the pickers would like.
        world.window.resize(380, 900);
        QWidget* card = world.show(editor.make);
        // The card must not run past the window's contents.
        EXPECT_LE(card->geometry().right(), world.window.contentsRect().right());
        for (auto* picker : card->findChildren<ElidingComboBox*>()) {
            SCOPED_TRACE(picker->currentText().toStdString());
            // Each eliding picker's right edge, mapped into card coordinates, must lie within the
            // card, so pickers shrink instead of overflowing.
            EXPECT_LE(picker->mapTo(card, QPoint(picker->width(), 0)).x(), card->width());
        }
    }
}

}  // namespace
}  // namespace velmora::app
