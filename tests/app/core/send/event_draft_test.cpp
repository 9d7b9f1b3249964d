/*
 * Checks how EventDraft::fromRequest turns a calendar send request into a proposed event: start,
 * end, all-day flag, title, notes and url. The current moment and the zone are passed in, so
 * expectations are fixed wall times, in Berlin unless a test names another zone or pins the
 * process zone and passes none. The tests cover the default when no date is found, span and
 * all-day rules around clock changes, locale-dependent numeric dates, the system zone database,
 * and which local day counts as today. They also cover the character limits on title and notes,
 * which count characters as a reader sees them, not UTF-16 units.
 */
#include "app/core/send/event_draft.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include "pinned_time_zone.h"
#include "shared/send_request.h"

namespace velmora::app {
namespace {

// The zone every draftFor call reads dates in, given as an IANA identifier.
const QByteArray kZone = "Europe/Berlin";

// Builds a wall time in the same zone fromRequest is given, so each expectation compares the same
// instant.
QDateTime berlin(int y, int mo, int d, int h, int mi) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone(kZone));
}

// Saturday 28 March 2026, the day before the clocks go forward.
const QDateTime kNow = berlin(2026, 3, 28, 10, 0);

// Only target, text, title and url are set; every other field keeps its default.
SendRequest calendarRequest(const QString& text, const QString& title = {},
                            const QString& url = {}) {
    SendRequest request;
    request.target = SendRequest::Target::calendar;
    request.text = text.toStdString();
    request.title = title.toStdString();
    request.url = url.toStdString();
    return request;
}

// Fixes now at kNow in Berlin, so a relative word such as tomorrow resolves to 29 March 2026.
EventDraft draftFor(const QString& text, const QString& title = {}, const QString& url = {}) {
    return EventDraft::fromRequest(calendarRequest(text, title, url), kNow, kZone);
}

QString repeated(const QString& piece, int times) { return piece.repeated(times); }

// One character as a reader sees it, several UTF-16 units: a letter with a combining accent,
// and an emoji with a skin tone.
const QString kAccented = QStringLiteral("e\u0301");
// Two code points outside the basic plane: four UTF-16 units that count as one character.
const QString kThumb = QStringLiteral("\U0001F44D\U0001F3FD");

// With no date in the text, the proposal is 09:00 the next day for one hour, the title is the text
// and the notes are empty.
TEST(EventDraftTest, WithoutDateProposesTomorrowMorningForAnHour) {
    const EventDraft draft = draftFor("Buy milk");
    EXPECT_EQ(draft.start, berlin(2026, 3, 29, 9, 0));  // the clocks changed overnight
    EXPECT_EQ(draft.end, berlin(2026, 3, 29, 10, 0));
    EXPECT_FALSE(draft.allDay);
    EXPECT_EQ(draft.title, "Buy milk");
    EXPECT_EQ(draft.notes, "");
}

// Each row reads one phrase relative to Saturday 28 March 2026 at 10:00 in Berlin. A date with no
// time, or with 00:00, starts at midnight, ends an hour later and is all day. A named time is not
// all day, and a span sets the end.
TEST(EventDraftTest, DateAndSpanRules) {
    struct Case {
        const char* name;
        QString text;
        QDateTime start;
        QDateTime end;
        bool allDay;
    };
    // On 29 March in Berlin the hour from 02:00 to 03:00 does not exist, so 01:00 to 04:00 on the
    // wall clock is only two real hours, yet the end is expected at 04:00 wall time. A range whose
    // 23 December end comes before its 24 December start is not used as an end: the row expects
    // the result of the start date alone.
    const Case cases[] = {
        {"date without time is all day", "Dentist tomorrow", berlin(2026, 3, 29, 0, 0),
         berlin(2026, 3, 29, 1, 0), true},
        {"time at midnight is all day too", "Release 2026-04-10T00:00", berlin(2026, 4, 10, 0, 0),
         berlin(2026, 4, 10, 1, 0), true},
        {"timed date is not all day", "Dentist tomorrow at 3pm", berlin(2026, 3, 29, 15, 0),
         berlin(2026, 3, 29, 16, 0), false},
        {"span sets the end", "Workshop 3-5 pm", berlin(2026, 3, 28, 15, 0),
         berlin(2026, 3, 28, 17, 0), false},
        {"span across the clock change counts real time", "Shift tomorrow from 1am to 4am",
         berlin(2026, 3, 29, 1, 0), berlin(2026, 3, 29, 4, 0), false},
        {"range whose end comes before its start keeps the start and the default hour",
         "Trip 12/24-12/23", berlin(2026, 12, 24, 0, 0), berlin(2026, 12, 24, 1, 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EventDraft draft = draftFor(c.text);
        EXPECT_EQ(draft.start, c.start);
        EXPECT_EQ(draft.end, c.end);
        EXPECT_EQ(draft.allDay, c.allDay);
    }
}

// The same digits give 5 April in a US locale and 4 May in a British one. Day and month order
// therefore comes from the QLocale argument, which draftFor leaves at its default.
TEST(EventDraftTest, NumericDatesAreReadInTheUsersLocale) {
    const SendRequest request = calendarRequest("Dentist 04/05/2026 at 9:30");
    const EventDraft american = EventDraft::fromRequest(request, kNow, kZone, QLocale("en_US"));
    const EventDraft british = EventDraft::fromRequest(request, kNow, kZone, QLocale("en_GB"));
    EXPECT_EQ(american.start, berlin(2026, 4, 5, 9, 30));
    EXPECT_EQ(british.start, berlin(2026, 5, 4, 9, 30));
}

// A Santiago day with no 00:00: an all-day start falls on the day's first existing moment, 01:00.
// An explicit 1am gives the same instant but is not all day, so the all-day flag is not decided
// from the start time alone.
TEST(EventDraftTest, DayWhoseMidnightIsSkippedIsStillAllDay) {
    // Santiago's clocks go from Saturday 24:00 to Sunday 01:00: that Sunday starts at 01:00.
    const QByteArray zone = "America/Santiago";
    const QDateTime saturday(QDate(2026, 9, 5), QTime(10, 0), QTimeZone(zone));
    const QDateTime firstHour(QDate(2026, 9, 6), QTime(1, 0), QTimeZone(zone));
    struct Case {
        const char* name;
        QString text;
        bool allDay;
    };
    const Case cases[] = {
        {"weekday", "Party Sunday", true},
        {"relative day", "Party tomorrow", true},
        {"iso date", "Party 2026-09-06", true},
        {"a named time at that hour is not all day", "Party tomorrow at 1am", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Now is Saturday 5 September at 10:00 Santiago time, so tomorrow, Sunday and the ISO date
        // all name 6 September.
        const EventDraft draft = EventDraft::fromRequest(calendarRequest(c.text), saturday, zone);
        EXPECT_EQ(draft.start, firstHour);
        EXPECT_EQ(draft.allDay, c.allDay);
    }
}

// From Wednesday 15 July 2026 at 10:00 in each zone, tomorrow is 16 July, Friday is 17 July, and
// the no-date default is 09:00 on 16 July. Each instant is built from the system's rules for that
// zone.
TEST(EventDraftTest, DatesFollowTheSystemTimeZoneDatabase) {
    // The system's zone data is what the window, the stored event and the desktop read; a copy
    // older than these changes would put every proposal an hour off.
    struct Case {
        const char* name;
        QByteArray zone;
    };
    const Case cases[] = {
        {"daylight saving time abolished in 2022", "America/Mexico_City"},
        {"daylight saving time brought back in 2023", "Africa/Cairo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QTimeZone zone(c.zone);
        const QDateTime now(QDate(2026, 7, 15), QTime(10, 0), zone);  // a Wednesday
        auto draft = [&](const QString& text) {
            return EventDraft::fromRequest(calendarRequest(text), now, c.zone);
        };
        EXPECT_EQ(draft("Lunch tomorrow at 1pm").start,
                  QDateTime(QDate(2026, 7, 16), QTime(13, 0), zone));
        const EventDraft friday = draft("Dentist Friday");
        EXPECT_EQ(friday.start, QDateTime(QDate(2026, 7, 17), QTime(0, 0), zone));
        EXPECT_TRUE(friday.allDay);
        EXPECT_EQ(draft("Buy milk").start, QDateTime(QDate(2026, 7, 16), QTime(9, 0), zone));
    }
}

// fromRequest is called without a zone while PinnedTimeZone sets the process zone, so days must
// come from the system's local clock. Auckland at 08:00 on Saturday and Los Angeles at 19:30 both
// fall on another date in UTC. Any reading of days on the UTC clock would therefore be a day off.
TEST(EventDraftTest, DaysAreTakenOnTheSystemsLocalClockEastAndWestOfUtc) {
    // The app reads dates in the system's zone. Each zone is read at a moment of Saturday
    // 28 March 2026 on its own clock when UTC's date is still Friday or already Sunday.
    struct Zone {
        QByteArray id;
        QTime now;
    };
    const Zone zones[] = {
        {"Pacific/Auckland", QTime(8, 0)},       // Friday 19:00 UTC
        {"Asia/Tokyo", QTime(7, 30)},            // Friday 22:30 UTC
        {"America/Los_Angeles", QTime(19, 30)},  // Sunday 02:30 UTC
        {"Pacific/Honolulu", QTime(18, 0)},      // Sunday 04:00 UTC
    };
    const QDate saturday(2026, 3, 28);
    struct Case {
        const char* name;
        QString text;
        QDate day;
        QTime time;
        bool allDay;
    };
    // Friday counts forward six days to 3 April, not back a day. 11pm is still to come in every
    // zone, because the latest local moment used is 19:30.
    const Case cases[] = {
        {"today is the local day", "Dentist today", saturday, QTime(0, 0), true},
        {"tomorrow is the local day after", "Dentist tomorrow", saturday.addDays(1), QTime(0, 0),
         true},
        {"a weekday counts from the local day", "Dentist Friday", saturday.addDays(6), QTime(0, 0),
         true},
        {"a time still to come is today's", "Call at 11pm", saturday, QTime(23, 0), false},
        {"no date is the local tomorrow morning", "Buy milk", saturday.addDays(1), QTime(9, 0),
         false},
    };
    for (const Zone& zone : zones) {
        SCOPED_TRACE(zone.id.constData());
        const QTimeZone local(zone.id);
        const QDateTime now(saturday, zone.now, local);
        // Guards the setup: if UTC's date were also Saturday here, reading days on the UTC clock
        // would pass unnoticed.
        ASSERT_NE(now.toUTC().date(), saturday);
        const testing::PinnedTimeZone pinned(zone.id.toStdString());
        // Confirms the pin took effect before any expectation relies on the local clock.
        ASSERT_EQ(now.toLocalTime().date(), saturday) << "the zone is not pinned";
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // No zone argument: the draft is read in the process's local zone, which the pin has
            // set.
            const EventDraft draft = EventDraft::fromRequest(calendarRequest(c.text), now);
            EXPECT_EQ(draft.start, QDateTime(c.day, c.time, local));
            EXPECT_EQ(draft.start.toLocalTime().date(), c.day) << "the day the window shows";
            EXPECT_EQ(draft.allDay, c.allDay);
        }
    }
}

TEST(EventDraftTest, TitleRules) {
    // 15 + 45 = 60 characters, 105 UTF-16 units: short enough to keep the date phrase.
    const QString sixty = "Party tomorrow " + repeated(kAccented, 45);
    // One more accented letter makes 61 characters, over the limit for keeping the date phrase.
    // "tomorrow" is therefore taken out while the spaces on both sides of it stay, which leaves
    // "Party" followed by two spaces.
    const QString sixtyOne = "Party tomorrow " + repeated(kAccented, 46);
    struct Case {
        const char* name;
        QString text;
        QString title;
        QString expectedTitle;
    };
    // A title is cut at 120 characters without splitting one, and is taken from the first
    // non-empty line. A whitespace-only text does not fall back to the page title. In the last row
    // "Dentist" and two spaces are 9 characters, so 111 x fill it to 120.
    const Case cases[] = {
        {"short text keeps its date phrase", "Dentist on Friday at 3pm", "",
         "Dentist on Friday at 3pm"},
        {"60 characters keep the phrase though longer in UTF-16", sixty, "", sixty},
        {"61 characters lose the phrase", sixtyOne, "", "Party  " + repeated(kAccented, 46)},
        {"long text loses the phrase, spaces around it stay",
         "Quarterly planning meeting with the whole team on Friday at 3pm in room 4", "",
         "Quarterly planning meeting with the whole team  in room 4"},
        {"first non-empty line", "  \n\r\nFirst line\r\nSecond line", "", "First line"},
        {"other line breaks split too", "One\u2028Two\u0085Three", "", "One"},
        {"cut at 120 characters, never inside one", repeated(kThumb, 130), "",
         repeated(kThumb, 120)},
        // 119 characters in 470 units, then the 120th in 9 (a letter and eight accents), whose
        // skin tone, a pair of units, starts at unit 479: only the first of the pair is inside
        // the first 480 units the title is sought in.
        {"a character whose last part is a pair of units keeps it at the cut",
         "ab" + repeated(kThumb, 117) + "e" + repeated("\u0301", 8) + "\U0001F3FD and more", "",
         "ab" + repeated(kThumb, 117) + "e" + repeated("\u0301", 8) + "\U0001F3FD"},
        {"empty text takes the page title", "", "Team sync", "Team sync"},
        {"empty text and title give an empty title", "", "", ""},
        {"whitespace-only text is its own source", " \n ", "Page title", ""},
        {"a line of millions of letters gives its first 120", QString(3'000'000, u'x'), "",
         QString(120, u'x')},
        {"a date phrase in such a line is left out",
         "Dentist tomorrow at 3pm " + QString(3'000'000, u'x'), "",
         "Dentist  " + QString(111, u'x')},
    };
    // draftFor passes the row's page title, and only the resulting title is checked.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(draftFor(c.text, c.title).title, c.expectedTitle);
    }
}

TEST(EventDraftTest, NotesRules) {
    // A newline, 120 thumbs and " tomorrow" (9 characters) make 130 characters, over the 120 a
    // title holds. The text therefore goes to the notes as it stands.
    const QString longText = "\n" + repeated(kThumb, 120) + " tomorrow";  // 130 characters
    const QString exactly120 = repeated(kAccented, 120);
    const QString notesFull = repeated(kThumb, kEventNotesLength);
    const QString url = "https://example.com/a";
    // Ten short of the notes limit. Adding "\n\n" and the 21-character url makes it 13 over, so
    // the notes are cut and marked shortened.
    const QString nearlyFull = QString(kEventNotesLength - 10, u'x');
    struct Case {
        const char* name;
        QString text;
        QString url;
        QString notes;
        bool shortened = false;
    };
    // Notes hold the text only when it is over 120 characters, followed by a blank line and the
    // url. Text of 120 characters or fewer leaves only the url. When the whole exceeds
    // kEventNotesLength characters, the first kEventNotesLength are kept and notesShortened is
    // set.
    const Case cases[] = {
        {"short text: only the url", "Dentist tomorrow", url, url},
        {"120 characters stay out of the notes", exactly120, "", ""},
        {"longer text is kept whole, untrimmed, with its date phrase", longText, url,
         longText + "\n\n" + url},
        {"long text without url has no trailing newlines", longText, "", longText},
        {"url that does not parse still stands in the notes", "Hi", "not a url", "not a url"},
        {"notes as long as they may be are whole", notesFull, "", notesFull},
        {"longer notes keep their first characters and say so", notesFull + kThumb, "", notesFull,
         true},
        {"millions of letters without a space", "Dentist tomorrow " + QString(3'000'000, u'x'), "",
         ("Dentist tomorrow " + QString(kEventNotesLength, u'x')).left(kEventNotesLength), true},
        {"the url counts too", nearlyFull, url, (nearlyFull + "\n\n" + url).left(kEventNotesLength),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EventDraft draft = draftFor(c.text, "", c.url);
        // Compared with == so that a failure reports the length instead of printing strings of
        // millions of characters.
        EXPECT_TRUE(draft.notes == c.notes) << draft.notes.size() << " characters";
        EXPECT_EQ(draft.notesShortened, c.shortened);
        // The url is kept on the draft unchanged, even one that does not parse.
        EXPECT_EQ(draft.url, c.url);
    }
}

// With empty text the page title is the source of both the title and the date. The Friday after
// Saturday 28 March is 3 April, at 19:00.
TEST(EventDraftTest, DateIsSoughtInThePageTitleWhenTheTextIsEmpty) {
    const EventDraft draft = draftFor("", "Launch party Friday at 7pm");
    EXPECT_EQ(draft.start, berlin(2026, 4, 3, 19, 0));
    EXPECT_EQ(draft.title, "Launch party Friday at 7pm");
}

}  // namespace
}  // namespace velmora::app
