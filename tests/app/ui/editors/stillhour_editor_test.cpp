// The focus tool's editor: sessions, schedule rows and their day buttons, time pickers.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QImage>
#include <QLocale>
#include <QPushButton>
#include <QTimeEdit>
#include <QToolButton>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/ui/editors/focus_schedule_row.h"
#include "app/ui/editors/stillhour_editor.h"
#include "pinned_application_font.h"
#include "shared/records/stillhour_settings.h"
#include "tests/app/ui/editors/editor_actions.h"

namespace velmora::app {
namespace {

using namespace velmora::testing;
using S = StillhourSettings;
using Days = std::vector<std::int64_t>;

// Both locales are English; the US one gives 12-hour times with AM/PM, and the British one starts
// its week on Monday, as FocusScheduleRowTest checks.
const QLocale kUnitedStates(QLocale::English, QLocale::UnitedStates);
const QLocale kBritain(QLocale::English, QLocale::UnitedKingdom);

// 10:00:00 today, local time, in milliseconds since 1970.
double tenOClock() {
    return double(QDateTime(QDate::currentDate(), QTime(10, 0)).toMSecsSinceEpoch());
}

StillhourEditor* showEditor(EditorWorld& world, const QLocale& locale = kUnitedStates,
                            double now = tenOClock()) {
    // The clock lambda captures now by value, so the editor always sees the same fixed time and
    // session ends are exact.
    return static_cast<StillhourEditor*>(world.show([&](SettingsModel& model, QWidget* parent) {
        return new StillhourEditor(
            model, locale, [now] { return now; }, parent);
    }));
}

// Only schedules is set; every other field keeps the record's defaults.
S withSchedules(std::vector<FocusSchedule> schedules) {
    S record;
    record.schedules = std::move(schedules);
    return record;
}

// Start and end default to 09:00 and 17:00, the times a newly added schedule gets.
FocusSchedule schedule(std::string id, Days days, std::string start = "09:00",
                       std::string end = "17:00") {
    return {std::move(id), std::move(days), std::move(start), std::move(end)};
}

// The day button for day number `day` (0 = Sunday) of a row.
QToolButton* dayButton(FocusScheduleRow* row, int day, const QLocale& locale = kUnitedStates) {
    // Qt numbers Monday 1 to Saturday 6 but Sunday 7, so only day 0 needs mapping; the button is
    // matched by accessible name, so the locale must be the editor's own, and nullptr means no
    // button carries that day's name.
    const QString name = locale.dayName(day == 0 ? Qt::Sunday : Qt::DayOfWeek(day));
    for (QToolButton* button : row->dayButtons()) {
        if (button->accessibleName() == name) return button;
    }
    return nullptr;
}

TEST(StillhourEditorTest, SessionsStartAtNowPlusTheLengthAndEndAtZero) {
    EditorWorld world;
    StillhourEditor* editor = showEditor(world);
    EXPECT_FALSE(editor->showsSession());
    for (const char* length : {"25 min", "50 min", "90 min"}) {
        EXPECT_NE(withText<QPushButton>(editor, length), nullptr) << length;
    }
    clickText(editor, "50 min");
    world.settle();
    // 50 minutes is 3000 s, or 3,000,000 ms, added to 10:00, which the text shows as 10:50 AM.
    EXPECT_EQ(world.stored<S>().sessionUntil, tenOClock() + 3000 * 1000.0);
    EXPECT_EQ(world.writes(), 1);
    EXPECT_TRUE(editor->showsSession());
    EXPECT_EQ(editor->sessionText(),
              "Focusing until " + kUnitedStates.toString(QTime(10, 50), QLocale::ShortFormat));
    EXPECT_TRUE(editor->sessionText().endsWith("10:50 AM"));

    clickText(editor, "End Session");
    world.settle();
    // Ending writes 0 as the end time, in a second write.
    EXPECT_EQ(world.stored<S>().sessionUntil, 0);
    EXPECT_EQ(world.writes(), 2);
    EXPECT_FALSE(editor->showsSession());
    EXPECT_TRUE(world.stored<S>().enabled) << "sessions leave the toggle alone";
}

TEST(StillhourEditorTest, ASessionInThePastShowsTheStartButtons) {
    EditorWorld world;
    S record;
    // One millisecond before the editor's now counts as over, and showing it writes nothing.
    record.sessionUntil = tenOClock() - 1;
    world.storeBefore(record);
    StillhourEditor* editor = showEditor(world);
    EXPECT_FALSE(editor->showsSession());
    EXPECT_EQ(world.writes(), 0);
}

// An extension may store any number; one beyond what a clock can count to still shows a
// running session with a time of day, and is kept as stored.
TEST(StillhourEditorTest, AnEndBeyondAnyClockShowsARunningSessionWithATime) {
    // 1e19 already exceeds the largest 64-bit integer (about 9.22e18) and 1e300 far more; both
    // must still read as a running session.
    for (const double end : {1e19, 1e300}) {
        SCOPED_TRACE(end);
        EditorWorld world;
        S record;
        record.sessionUntil = end;
        world.storeBefore(record);
        StillhourEditor* editor = showEditor(world);
        EXPECT_TRUE(editor->showsSession());
        // Strips the fixed prefix so only the time part is parsed.
        const QString time = editor->sessionText().mid(QString("Focusing until ").size());
        EXPECT_TRUE(kUnitedStates.toTime(time, QLocale::ShortFormat).isValid())
            << editor->sessionText().toStdString();
        EXPECT_EQ(world.writes(), 0);
        // The huge value stays stored unchanged, with no write.
        EXPECT_EQ(world.stored<S>().sessionUntil, end);
    }
}

TEST(StillhourEditorTest, OffDisablesOnlyTheSessionControls) {
    EditorWorld world;
    S record;
    record.enabled = false;
    record.schedules = {schedule("A", {1})};
    world.storeBefore(record);
    StillhourEditor* editor = showEditor(world);
    QWidget* session = named<QWidget>(editor, "session");
    // The session group is disabled while off, but schedule rows, sites and the add button below
    // stay usable.
    EXPECT_FALSE(session->isEnabledTo(editor));
    EXPECT_TRUE(session->isVisibleTo(editor)) << "disabled, not hidden";
    EXPECT_FALSE(withText<QPushButton>(editor, "25 min")->isEnabledTo(editor));
    ASSERT_EQ(editor->rows().size(), 1u);
    EXPECT_TRUE(editor->rows()[0]->isEnabledTo(editor));
    EXPECT_TRUE(named<QWidget>(editor, "sites")->isEnabledTo(editor));
    EXPECT_TRUE(named<QWidget>(editor, "addSchedule")->isEnabledTo(editor));
}

TEST(StillhourEditorTest, AddScheduleAppendsTheNewScheduleAndTheEmptyTextGoes) {
    EditorWorld world;
    StillhourEditor* editor = showEditor(world);
    QLabel* empty = withText<QLabel>(
        editor, "No schedule yet. Sites are blocked only during sessions you start.");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisibleTo(editor));
    EXPECT_TRUE(editor->rows().empty());
    clickText(editor, "Add Schedule");
    world.settle();
    const std::vector<FocusSchedule> schedules = world.stored<S>().schedules;
    ASSERT_EQ(schedules.size(), 1u);
    // 36 characters is the length of a hyphenated UUID string.
    EXPECT_EQ(schedules[0].id.size(), 36u);
    // A new schedule's days are 0 through 4 in ascending order, with one write.
    EXPECT_EQ(schedules[0].days, (Days{0, 1, 2, 3, 4}));
    EXPECT_EQ(schedules[0].start, "09:00");
    EXPECT_EQ(schedules[0].end, "17:00");
    EXPECT_EQ(world.writes(), 1);
    EXPECT_FALSE(empty->isVisibleTo(editor));
    EXPECT_EQ(editor->rows().size(), 1u);
}

TEST(FocusScheduleRowTest, DayButtonsStartWithTheFirstWeekday) {
    struct Case {
        const char* fault;
        Qt::DayOfWeek first;
        std::array<int, 7> days;
    } cases[] = {
        {"Sunday first", Qt::Sunday, {0, 1, 2, 3, 4, 5, 6}},
        {"Monday first puts Sunday last", Qt::Monday, {1, 2, 3, 4, 5, 6, 0}},
        {"Saturday first", Qt::Saturday, {6, 0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // The order rotates from the locale's first weekday, wrapping past 6 back to 0.
        EXPECT_EQ(dayButtonOrder(c.first), c.days);
    }
}

TEST(FocusScheduleRowTest, TheRowsButtonsFollowTheLocale) {
    EditorWorld world;
    world.storeBefore(withSchedules({schedule("A", {0})}));
    StillhourEditor* editor = showEditor(world, kBritain);
    ASSERT_EQ(editor->rows().size(), 1u);
    const auto& buttons = editor->rows()[0]->dayButtons();
    // In the British locale Monday comes first and Sunday last.
    EXPECT_EQ(buttons.front()->accessibleName(), "Monday");
    EXPECT_EQ(buttons.back()->accessibleName(), "Sunday");
    // The visible text is the narrow day name while the accessible name is the full one.
    EXPECT_EQ(buttons.front()->text(), kBritain.dayName(Qt::Monday, QLocale::NarrowFormat));
    // The stored day 0 checks the last button, since Sunday sits at the end here.
    EXPECT_TRUE(buttons.back()->isChecked()) << "day 0 is Sunday";
    EXPECT_FALSE(buttons.front()->isChecked());
}

// A day is a circle at any font size: where the corner of its square lies outside the circle,
// the row's own background shows, as in the very corner.
TEST(FocusScheduleRowTest, TheDaysStayCirclesAtALargeFont) {
    for (double points : {9.0, 15.0}) {
        SCOPED_TRACE(points);
        const PinnedApplicationFont font(points);
        EditorWorld world;
        world.storeBefore(withSchedules({schedule("A", {0})}));
        StillhourEditor* editor = showEditor(world);
        ASSERT_EQ(editor->rows().size(), 1u);
        QToolButton* sunday = dayButton(editor->rows()[0], 0);
        ASSERT_TRUE(sunday->isChecked());
        // Grabbing from the parent over the button's rectangle includes what the parent paints
        // behind the button's corners.
        const QImage drawn = sunday->parentWidget()->grab(sunday->geometry()).toImage();
        // Just outside the circle, on the square's diagonal.
        const double radius = drawn.width() / 2.0;
        // A point on the diagonal at distance r from the centre is r - r/√2 ≈ 0.29r from the
        // corner; for a 40-pixel button, r = 20 gives 5.86, int 5, minus 1 gives 4, so (4, 4) lies
        // just outside the circle.
        const int outside = int(radius - radius / std::sqrt(2.0)) - 1;
        // Guards against a button so small that the sample point would be the corner itself.
        ASSERT_GT(outside, 0);
        EXPECT_EQ(drawn.pixel(outside, outside), drawn.pixel(0, 0));
    }
}

TEST(FocusScheduleRowTest, InTheCLocaleDaysReadAsLettersAndTheEndWithoutSeconds) {
    EditorWorld world;
    world.storeBefore(withSchedules({schedule("A", {0})}));
    StillhourEditor* editor = showEditor(world, QLocale::c());
    ASSERT_EQ(editor->rows().size(), 1u);
    QStringList letters;
    for (const QToolButton* button : editor->rows()[0]->dayButtons()) letters << button->text();
    // The C locale gives single letters starting from Monday.
    EXPECT_EQ(letters.join(QString()), "MTWTFSS");

    clickText(editor, "25 min");
    world.settle();
    // 25 minutes after 10:00 reads as 10:25, with no seconds and no AM/PM.
    EXPECT_EQ(editor->sessionText(), "Focusing until 10:25");
}

TEST(FocusScheduleRowTest, TappingDaysAppendsAndRemovesWithoutSorting) {
    EditorWorld world;
    StillhourEditor* editor = showEditor(world);
    clickText(editor, "Add Schedule");
    world.settle();
    FocusScheduleRow* row = editor->rows().at(0);
    struct Step {
        const char* fault;
        int day;
        Days after;
    } steps[] = {
        {"selecting Saturday appends it", 6, {0, 1, 2, 3, 4, 6}},
        {"deselecting Monday keeps the others' order", 1, {0, 2, 3, 4, 6}},
        {"selecting Monday again appends it at the end", 1, {0, 2, 3, 4, 6, 1}},
    };
    // Adding the schedule was write 1, so each tap below must add exactly one more.
    int writes = 1;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.fault);
        click(dayButton(row, step.day));
        world.settle();
        EXPECT_EQ(world.stored<S>().schedules.at(0).days, step.after);
        EXPECT_EQ(world.writes(), ++writes);
        EXPECT_EQ(editor->rows().at(0), row) << "the row is updated in place, not rebuilt";
        // A button shows checked exactly when its day is still in the list.
        EXPECT_EQ(dayButton(row, step.day)->isChecked(),
                  std::count(step.after.begin(), step.after.end(), step.day) > 0);
    }
}

TEST(FocusScheduleRowTest, ARepeatedDayShowsSelectedAndOneTapRemovesEveryCopy) {
    EditorWorld world;
    // Day 9 has no button, and Monday appears twice.
    world.storeBefore(withSchedules({schedule("A", {1, 9, 1})}));
    StillhourEditor* editor = showEditor(world);
    FocusScheduleRow* row = editor->rows().at(0);
    EXPECT_TRUE(dayButton(row, 1)->isChecked());
    click(dayButton(row, 1));
    world.settle();
    // One tap on Monday removes both copies and keeps 9, in the editor's first write.
    EXPECT_EQ(world.stored<S>().schedules.at(0).days, Days{9})
        << "a day no button shows stays in the list";
    EXPECT_EQ(world.writes(), 1);
}

TEST(FocusScheduleRowTest, TimeTextsReadAsTimesOfDay) {
    const QTime fallback(13, 37);
    struct Case {
        const char* text;
        QTime expected;
    } cases[] = {
        {"09:00", QTime(9, 0)},
        {"9", QTime(9, 0)},
        {"", QTime(0, 0)},
        {"abc", QTime(0, 0)},
        {"7:5", QTime(7, 5)},
        {"+7:05", QTime(7, 5)},
        {"x:7:30", QTime(7, 30)},
        {"25:00", fallback},
        {"12:60", fallback},
        {"-1:00", fallback},
        {"99999999999999999999", fallback},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(timeFromText(c.text, fallback), c.expected);
    }
    // Times are written back zero-padded as HH:MM.
    EXPECT_EQ(textFromTime(QTime(7, 5)), "07:05");
}

TEST(FocusScheduleRowTest, OnlyAChangeInThePickerWritesTheText) {
    EditorWorld world;
    // "7:5" reads as 07:05, while "25:99" is out of range and shown as the fallback.
    world.storeBefore(withSchedules({schedule("A", {1}, "7:5", "25:99")}));
    StillhourEditor* editor = showEditor(world);
    FocusScheduleRow* row = editor->rows().at(0);
    EXPECT_EQ(row->startPicker()->time(), QTime(7, 5));
    EXPECT_EQ(world.writes(), 0) << "showing a row never rewrites its texts";
    row->startPicker()->setFocus();
    // Up on the focused picker raises the hour, giving 08:05, written zero-padded.
    QTest::keyClick(row->startPicker(), Qt::Key_Up);  // the hour
    world.settle();
    EXPECT_EQ(world.stored<S>().schedules.at(0).start, "08:05");
    // The untouched end text stays "25:99" verbatim, not the time its picker shows.
    EXPECT_EQ(world.stored<S>().schedules.at(0).end, "25:99") << "the other picker's text stays";
    EXPECT_EQ(world.writes(), 1);
}

TEST(StillhourEditorTest, DeletingARowRemovesEveryScheduleWithItsId) {
    EditorWorld world;
    world.storeBefore(withSchedules(
        {schedule("A", {1}), schedule("B", {2}, "08:00"), schedule("A", {3}), schedule("C", {4})}));
    StillhourEditor* editor = showEditor(world);
    ASSERT_EQ(editor->rows().size(), 4u);
    click(editor->rows()[0]->deleteButton());
    world.settle();
    const std::vector<FocusSchedule> left = world.stored<S>().schedules;
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0], schedule("B", {2}, "08:00"));
    EXPECT_EQ(left[1], schedule("C", {4}));
    EXPECT_EQ(world.writes(), 1);
    EXPECT_EQ(editor->rows().size(), 2u);
}

TEST(StillhourEditorTest, AnotherClientsChangeShowsWithoutASave) {
    EditorWorld world;
    world.storeBefore(withSchedules({schedule("A", {1})}));
    StillhourEditor* editor = showEditor(world);
    FocusScheduleRow* row = editor->rows().at(0);
    // Days, start time and session end all change at once.
    S changed = withSchedules({schedule("A", {2}, "06:30")});
    changed.sessionUntil = tenOClock() + 60000;
    world.storeElsewhere(changed);
    // The existing row is updated in place, and nothing is written back.
    EXPECT_EQ(editor->rows().at(0), row) << "the same schedule keeps its row";
    EXPECT_TRUE(dayButton(row, 2)->isChecked());
    EXPECT_FALSE(dayButton(row, 1)->isChecked());
    EXPECT_EQ(row->startPicker()->time(), QTime(6, 30));
    EXPECT_TRUE(editor->showsSession());
    EXPECT_EQ(world.writes(), 0);
}

}  // namespace
}  // namespace velmora::app
