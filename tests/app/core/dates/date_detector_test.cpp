/*
 * Checks the date detector and the local calendar against expectations computed independently,
 * from civil-date arithmetic and explicit UTC offsets rather than from the calendar code. Each
 * table row gives a text, the phrase that should be found and the local time it should resolve to.
 * Tests turn the UTF-8 rows into UTF-16, call firstMatch with a fixed "now", and compare the
 * matched slice, instant and duration. Global operator new and delete are replaced to keep a
 * running and a peak count of held bytes, which the long-text test reads around one search. Other
 * tests vary the locale's day/month order, the calendar's zone and the process's own zone.
 */
#include "app/core/dates/date_detector.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <unicode/unistr.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "pinned_time_zone.h"

// What this test program holds through operator new, and the most it held since `peakBytes`
// was last reset, so that a test can tell how much memory a search needs.
namespace {
// Atomic because operator new can be called from any thread; heldBytes rises and falls with every
// allocation, while peakBytes only rises until a test stores into it.
std::atomic<std::size_t> heldBytes{0};
std::atomic<std::size_t> peakBytes{0};
}  // namespace

// Allocations made through plain new, and through the default array new, which forwards here, pass
// through this count. A request for zero bytes still takes one byte so that each call returns a
// distinct non-null block, and failure throws as the standard operator must.
void* operator new(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (!block) throw std::bad_alloc();
    // The usable size that malloc reserved is counted, not the size asked for, so that delete,
    // which is not told the size, can subtract exactly the same amount.
    const std::size_t held = heldBytes += malloc_usable_size(block);
    std::size_t peak = peakBytes;
    // Raises the peak without a lock: on a failed exchange, compare_exchange_weak reloads peak
    // with the stored value. The loop stops once a peak at least as large is stored or this one
    // has been written. For example, with held 500 and peak 300 it stores 500; with peak already
    // 600 it leaves it.
    while (held > peak && !peakBytes.compare_exchange_weak(peak, held)) {
    }
    return block;
}

// Pairs with the operator new above; every block freed here must have come from it, or the held
// count would drift.
void operator delete(void* block) noexcept {
    if (!block) return;
    heldBytes -= malloc_usable_size(block);
    std::free(block);
}

// The sized form forwards to the unsized one so that sized deallocations are counted too; its size
// argument is ignored because the usable size is what was added.
void operator delete(void* block, std::size_t) noexcept { operator delete(block); }

namespace velmora::app {
namespace {

// Days since 1970-01-01 of a Gregorian date (Howard Hinnant's algorithm), so that expectations
// do not come from the calendar code under test.
long daysFromCivil(int y, int m, int d) {
    // Counts the year from March so that the leap day falls last. Traced for 1970-01-01: y becomes
    // 1969, era 4, yoe 369, doy 306, doe 135080, and 4 * 146097 + 135080 - 719468 is 0.
    y -= m <= 2;
    // Floors the division for negative years, which C++ integer division would otherwise round
    // toward zero.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// "2026-03-28 10:00 +01": a local time with its UTC offset in hours.
Instant at(const char* text) {
    // Parses the "%d-%d-%d %d:%d %d" form, so an offset may be written "+01", "-4" or "+13". Text
    // with fewer than six fields records a test failure and yields 0, letting the calling test go
    // on.
    int y, mo, d, h, mi, offset;
    if (std::sscanf(text, "%d-%d-%d %d:%d %d", &y, &mo, &d, &h, &mi, &offset) != 6) {
        ADD_FAILURE() << "bad time " << text;
        return 0;
    }
    // Subtracting the offset turns the wall time into UTC: 10:00 at +01 is 09:00 UTC, so kNow lies
    // 9 * 3600 seconds after the start of its day. Only whole-hour offsets can be written.
    const long seconds = daysFromCivil(y, mo, d) * 86400L + (h - offset) * 3600L + mi * 60L;
    // Multiplying by 1000 gives the instant in milliseconds, a whole number, and the tests compare
    // the detector's result with it exactly.
    return static_cast<Instant>(seconds) * 1000.0;
}

// Matched locations and lengths index UTF-16 code units, so an emoji before a date shifts them by
// two.
std::u16string utf16(const std::string& text) {
    const icu::UnicodeString string = icu::UnicodeString::fromUTF8(text);
    return std::u16string(string.getBuffer(), static_cast<std::size_t>(string.length()));
}

// Turns a matched UTF-16 slice back into UTF-8 so that it can be compared with a table's phrase.
std::string utf8(std::u16string_view text) {
    std::string result;
    icu::UnicodeString(text.data(), static_cast<int32_t>(text.size())).toUTF8String(result);
    return result;
}

// Saturday 28 March 2026 in Berlin; clocks go forward from 02:00 to 03:00 the next night.
constexpr const char* kNow = "2026-03-28 10:00 +01";

// One row of kCases; rows fill fields in order, so a row with only a phrase and a start keeps
// duration 0 and is read at kNow. A null phrase leaves start null too, and no instant is built for
// it.
struct Case {
    const char* name;
    const char* text;
    const char* phrase;  // null: no date in the text
    const char* start = nullptr;
    // Length of the detected span in seconds, compared exactly with the match's duration; 0 for a
    // single moment. For instance, "from 1am to 4am" across the spring change is 7200, since 02:00
    // to 03:00 never happens that night.
    double duration = 0;
    // When the text is read.
    const char* now = kNow;
};

// Monday 30 March and Sunday 29 March 2026, for what depends on the day of the week.
constexpr const char* kMonday = "2026-03-30 10:00 +02";
// By 10:00 on Sunday, Berlin has moved to +02, so both reference days carry +02.
constexpr const char* kSunday = "2026-03-29 10:00 +02";

// Each row runs under both en_US and en_GB with one expectation, so a numeric date here must have
// only one reading, like 15/04/2026 or 12/24. Durations that span the autumn change carry its
// extra hour: 9/15-1/31 runs from 15 September at +02 to the start of 1 February at +01, which is
// 139 days plus 3600 seconds.
const Case kCases[] = {
    {"today is midnight of today", "Lunch today", "today", "2026-03-28 00:00 +01"},
    {"tomorrow without time is midnight before the change", "Call mom tomorrow", "tomorrow",
     "2026-03-29 00:00 +01"},
    {"time after the clock change keeps its wall time", "tomorrow at 9am", "tomorrow at 9am",
     "2026-03-29 09:00 +02"},
    {"range across the skipped hour lasts two hours", "Dentist tomorrow from 1am to 4am",
     "tomorrow from 1am to 4am", "2026-03-29 01:00 +01", 7200},
    {"skipped wall time moves to the next valid time", "tomorrow at 2:30am", "tomorrow at 2:30am",
     "2026-03-29 03:00 +02"},
    {"weekday with its preposition", "Meeting on Friday", "on Friday", "2026-04-03 00:00 +02"},
    {"weekday of today is today", "Saturday brunch", "Saturday", "2026-03-28 00:00 +01"},
    {"next weekday skips today", "next Saturday", "next Saturday", "2026-04-04 00:00 +02"},
    {"lower-case weekday", "see you monday", "monday", "2026-03-30 00:00 +02"},
    {"passed day without year is next year's", "Due March 5", "March 5", "2027-03-05 00:00 +01"},
    {"month day with ordinal and time", "Concert on April 12th at 8pm", "on April 12th at 8pm",
     "2026-04-12 20:00 +02"},
    {"day of month", "the 5th of May", "the 5th of May", "2026-05-05 00:00 +02"},
    {"day month year and time", "Trip: 12 May 2027, 3:30 PM.", "12 May 2027, 3:30 PM",
     "2027-05-12 15:30 +02"},
    {"month day comma year", "Launch on June 1, 2026 then party", "on June 1, 2026",
     "2026-06-01 00:00 +02"},
    {"abbreviated month with period", "Mar. 31", "Mar. 31", "2026-03-31 00:00 +02"},
    {"february 29 waits for a leap year", "Feb 29", "Feb 29", "2028-02-29 00:00 +01"},
    {"weekday before its date names that date", "Friday, April 10", "Friday, April 10",
     "2026-04-10 00:00 +02"},
    {"iso date", "Release 2026-04-10", "2026-04-10", "2026-04-10 00:00 +02"},
    {"iso date and time", "at 2026-04-10T14:30.", "2026-04-10T14:30", "2026-04-10 14:30 +02"},
    {"iso timestamp in UTC is read on the local clock", "2026-04-10T14:30Z", "2026-04-10T14:30Z",
     "2026-04-10 16:30 +02"},
    {"iso timestamp with seconds and fraction", "sent 2026-04-02T18:00:00.000Z",
     "2026-04-02T18:00:00.000Z", "2026-04-02 20:00 +02"},
    {"iso timestamp with an offset", "2026-04-10T14:30+05:30", "2026-04-10T14:30+05:30",
     "2026-04-10 11:00 +02"},
    {"iso timestamp with a negative offset", "2026-04-10T14:30-05:00", "2026-04-10T14:30-05:00",
     "2026-04-10 21:30 +02"},
    {"iso timestamp with a negative offset of hours alone", "2026-04-10T14:30-05",
     "2026-04-10T14:30-05", "2026-04-10 21:30 +02"},
    {"iso timestamp with a compact offset", "2026-04-10T14:30-0400", "2026-04-10T14:30-0400",
     "2026-04-10 20:30 +02"},
    {"iso timestamp late in UTC is the next local day", "2026-04-10T23:30Z", "2026-04-10T23:30Z",
     "2026-04-11 01:30 +02"},
    {"iso timestamp with an unreadable zone is a date", "2026-04-10T14:30+5", "2026-04-10",
     "2026-04-10 00:00 +02"},
    {"numeric date whose first number cannot be a month is day first",
     "Meeting 15/04/2026 at 14:00", "15/04/2026 at 14:00", "2026-04-15 14:00 +02"},
    {"numeric date whose second number cannot be a month is month first", "Project due 03/20/2026",
     "03/20/2026", "2026-03-20 00:00 +01"},
    {"numeric date without a year is the next such day", "Deadline: 3/15", "3/15",
     "2027-03-15 00:00 +01"},
    {"numeric date with dots", "Party 24.12.2026", "24.12.2026", "2026-12-24 00:00 +01"},
    {"numeric date with dashes", "Due 12-24-2026.", "12-24-2026", "2026-12-24 00:00 +01"},
    {"numeric date with a two-digit year", "Flight 12/24/26 at 7:40am", "12/24/26 at 7:40am",
     "2026-12-24 07:40 +01"},
    {"numeric range covers its last day", "Trip 12/24-12/26", "12/24-12/26", "2026-12-24 00:00 +01",
     3 * 86400},
    {"numeric range into the next year", "Ski 12/30 - 1/1", "12/30 - 1/1", "2026-12-30 00:00 +01",
     3 * 86400},
    {"numeric range over the new year into a later month", "Term 9/15-1/31", "9/15-1/31",
     "2026-09-15 00:00 +02", 139 * 86400 + 3600},
    {"range whose end comes before its start keeps the start alone", "Trip 12/24-12/23",
     "12/24-12/23", "2026-12-24 00:00 +01"},
    {"range with years whose end comes before its start", "Trip 12/24/2026-12/23/2026",
     "12/24/2026-12/23/2026", "2026-12-24 00:00 +01"},
    {"range ending on a February 29 its year lacks", "Away 2/27-2/29", "2/27-2/29",
     "2027-02-27 00:00 +01"},
    {"hour from one to seven after at is the afternoon", "Pick up kids at 3:15", "at 3:15",
     "2026-03-28 15:15 +01"},
    {"hour after at that is still to come today", "Breakfast at 8", "at 8", "2026-03-29 08:00 +02"},
    {"bare hour after at before its day", "Dinner at 7 tomorrow", "at 7 tomorrow",
     "2026-03-29 19:00 +02"},
    {"morning said before keeps the morning", "Run tomorrow morning at 7", "tomorrow morning at 7",
     "2026-03-29 07:00 +02"},
    {"morning said after keeps the morning", "Flight at 6 in the morning", "at 6 in the morning",
     "2026-03-29 06:00 +02"},
    {"at night is the evening", "call at 11 at night", "at 11 at night", "2026-03-28 23:00 +01"},
    {"leading zero is the 24-hour clock", "Run at 07:30", "at 07:30", "2026-03-29 07:30 +02"},
    {"tonight alone", "Movie tonight", "tonight", "2026-03-28 20:00 +01"},
    {"tonight with its hour", "Dinner tonight at 8", "tonight at 8", "2026-03-28 20:00 +01"},
    {"hour before tonight", "at 9 tonight", "at 9 tonight", "2026-03-28 21:00 +01"},
    {"this evening", "Drinks this evening", "this evening", "2026-03-28 19:00 +01"},
    {"tonight after its hour is the next full hour", "Dinner tonight", "tonight",
     "2026-03-28 22:00 +01", 0, "2026-03-28 21:30 +01"},
    {"tonight said on a full hour after its own is that hour", "Dinner tonight", "tonight",
     "2026-03-28 21:00 +01", 0, "2026-03-28 21:00 +01"},
    {"tonight in its last hour is tomorrow night", "Dinner tonight", "tonight",
     "2026-03-29 20:00 +02", 0, "2026-03-28 23:10 +01"},
    {"this morning after nine is the next full hour", "Call this morning", "this morning",
     "2026-03-28 11:00 +01", 0, "2026-03-28 10:20 +01"},
    {"this morning once it is over is tomorrow morning", "Call this morning", "this morning",
     "2026-03-29 09:00 +02", 0, "2026-03-28 12:30 +01"},
    {"this afternoon after three is the next full hour", "Call this afternoon", "this afternoon",
     "2026-03-28 17:00 +01", 0, "2026-03-28 16:05 +01"},
    {"this evening after seven is the next full hour", "Drinks this evening", "this evening",
     "2026-03-28 20:00 +01", 0, "2026-03-28 19:45 +01"},
    {"today's evening in its last hour is tomorrow evening", "Drinks today evening",
     "today evening", "2026-03-29 19:00 +02", 0, "2026-03-28 21:10 +01"},
    {"a part of tomorrow is never moved", "Run tomorrow morning", "tomorrow morning",
     "2026-03-29 09:00 +02", 0, "2026-03-28 21:30 +01"},
    {"today's weekday evening before its hour is today's", "Drinks Saturday evening",
     "Saturday evening", "2026-03-28 19:00 +01"},
    {"today's weekday evening after its hour is the next full hour", "Drinks Saturday evening",
     "Saturday evening", "2026-03-28 21:00 +01", 0, "2026-03-28 20:15 +01"},
    {"today's weekday evening once it is over is next week's", "Drinks Saturday evening",
     "Saturday evening", "2026-04-04 19:00 +02", 0, "2026-03-28 22:30 +01"},
    {"this afternoon with its hour", "Call this afternoon at 4", "this afternoon at 4",
     "2026-03-28 16:00 +01"},
    {"weekday evening", "Friday evening at 6", "Friday evening at 6", "2026-04-03 18:00 +02"},
    {"midnight is the coming one", "Deploy at midnight", "at midnight", "2026-03-29 00:00 +01"},
    {"o'clock after at", "Tea at 5 o'clock", "at 5 o'clock", "2026-03-28 17:00 +01"},
    {"o'clock alone with a curly apostrophe", "Meet 11 o\u2019clock", "11 o\u2019clock",
     "2026-03-28 11:00 +01"},
    {"in minutes", "Call back in 30 minutes", "in 30 minutes", "2026-03-28 10:30 +01"},
    {"in hours", "Leave in 2 hours", "in 2 hours", "2026-03-28 12:00 +01"},
    {"in an hour", "Stand up in an hour", "in an hour", "2026-03-28 11:00 +01"},
    {"in half an hour", "Tea in half an hour", "in half an hour", "2026-03-28 10:30 +01"},
    {"in days", "Review in 3 days", "in 3 days", "2026-03-31 00:00 +02"},
    {"in weeks", "Follow up in 2 weeks", "in 2 weeks", "2026-04-11 00:00 +02"},
    {"next week starts on its Monday", "Dentist next week", "next week", "2026-03-30 00:00 +02"},
    {"next week said on a Monday is the Monday after", "Dentist next week", "next week",
     "2026-04-06 00:00 +02", 0, kMonday},
    {"next week said on a Sunday is tomorrow", "Dentist next week", "next week",
     "2026-03-30 00:00 +02", 0, kSunday},
    {"weekday of a Monday said on it is today", "see you Monday", "Monday", "2026-03-30 00:00 +02",
     0, kMonday},
    {"next weekday said on it is a week later", "next Monday", "next Monday",
     "2026-04-06 00:00 +02", 0, kMonday},
    {"Sunday said on a Sunday is today", "Brunch Sunday", "Sunday", "2026-03-29 00:00 +01", 0,
     kSunday},
    {"Saturday said on a Sunday is six days on", "Brunch Saturday", "Saturday",
     "2026-04-04 00:00 +02", 0, kSunday},
    {"next month starts on its first", "Rent next month", "next month", "2026-04-01 00:00 +02"},
    {"ordinal day is the next such day", "Pay rent on the 1st", "on the 1st",
     "2026-04-01 00:00 +02"},
    {"ordinal day of today is today", "on the 28th at 6pm", "on the 28th at 6pm",
     "2026-03-28 18:00 +01"},
    {"ordinal 31st skips the months without it", "on the 31st", "on the 31st",
     "2026-03-31 00:00 +02"},
    {"24-hour time still to come is today", "Standup at 15:30", "at 15:30", "2026-03-28 15:30 +01"},
    {"passed time is tomorrow", "Call at 9:15", "at 9:15", "2026-03-29 09:15 +02"},
    {"noon", "Lunch at noon", "at noon", "2026-03-28 12:00 +01"},
    {"p.m. with periods", "Pick up at 3 p.m. sharp", "at 3 p.m.", "2026-03-28 15:00 +01"},
    {"dotted minutes with meridiem", "tea 3.30pm", "3.30pm", "2026-03-28 15:30 +01"},
    {"12am is midnight", "tomorrow 12am", "tomorrow 12am", "2026-03-29 00:00 +01"},
    {"range takes the end's meridiem", "Workshop 3-5 pm", "3-5 pm", "2026-03-28 15:00 +01", 7200},
    {"range with en dash", "Workshop 3\u20135pm", "3\u20135pm", "2026-03-28 15:00 +01", 7200},
    {"from to range", "Open house from 2pm to 4pm", "from 2pm to 4pm", "2026-03-28 14:00 +01",
     7200},
    {"range across noon flips the start", "between 11 and 1pm", "between 11 and 1pm",
     "2026-03-28 11:00 +01", 7200},
    {"range to noon", "10am-noon", "10am-noon", "2026-03-28 10:00 +01", 7200},
    {"24-hour range", "Slot 16:00-17:30", "16:00-17:30", "2026-03-28 16:00 +01", 5400},
    {"overnight range ends the next day", "Party 9pm-1am", "9pm-1am", "2026-03-28 21:00 +01",
     14400},
    {"time before its day", "3pm tomorrow", "3pm tomorrow", "2026-03-29 15:00 +02"},
    {"time before its weekday", "Gym 9am on Monday", "9am on Monday", "2026-03-30 09:00 +02"},
    {"range before its day", "from 2 to 4pm on Friday", "from 2 to 4pm on Friday",
     "2026-04-03 14:00 +02", 7200},
    {"abbreviated weekday with time", "Sun 10am", "Sun 10am", "2026-03-29 10:00 +02"},
    {"first of two dates wins", "Friday or Monday", "Friday", "2026-04-03 00:00 +02"},
    {"range counts UTF-16 units after emoji", "\U0001F389 Party tomorrow", "tomorrow",
     "2026-03-29 00:00 +01"},
    {"possessive keeps the word", "tomorrow's plan", "tomorrow", "2026-03-29 00:00 +01"},
    {"date after a dash range", "Conference March 30-31", "March 30", "2026-03-30 00:00 +02"},

    {"price is not a time", "Only $3.50 today!", "today", "2026-03-28 00:00 +01"},
    {"price with cents", "It costs 15.30 EUR", nullptr},
    {"price before pm", "Ticket $5 pm", nullptr},
    {"version", "Update to version 2.10.3", nullptr},
    {"version with pm letters", "build 1.3pm", nullptr},
    {"phone number", "Call 555-1234", nullptr},
    {"international phone number", "+1 (555) 123-4567", nullptr},
    {"isbn", "ISBN 978-3-16-148410-0", nullptr},
    {"bare number", "Answer: 42", nullptr},
    {"bare year", "Founded in 2026", nullptr},
    {"day of the month alone", "on the 5th", "on the 5th", "2026-04-05 00:00 +02"},
    {"ordinal before a noun", "Office on the 5th floor", nullptr},
    {"price before a month name", "Save $12 March", nullptr},
    {"version before a month name", "release 1.5 May", nullptr},
    {"fraction", "add 1/2 cup", nullptr},
    {"around the clock", "support 24/7", nullptr},
    {"version with a short last part", "Update to version 1.5.10", nullptr},
    {"dotted number without a year", "Read 12.05 first", nullptr},
    {"address of a host", "ping 192.168.1.1", nullptr},
    {"impossible numeric date", "Code 13/13/2026", nullptr},
    {"bare hour after at before a noun", "Sold at 3 stores", nullptr},
    {"bare hour without at", "Bring 3 tomorrow", "tomorrow", "2026-03-29 00:00 +01"},
    {"in with a count that is not time", "in 3 colours", nullptr},
    {"score", "Won 3-2 yesterday", nullptr},
    {"aspect ratio", "16:9 screen", nullptr},
    {"decimal time", "lap of 10:30.5 seconds", nullptr},
    {"four-part clock", "offset 12:30:45:10", nullptr},
    {"may as a verb", "You may 5 times", nullptr},
    {"march as a verb", "march 5 miles", nullptr},
    {"sun as a word", "Sun and sea", nullptr},
    {"sat as a verb", "he sat down", nullptr},
    {"month without day", "In May 2026 we shipped", nullptr},
    {"impossible date", "2026-02-30", nullptr},
    {"impossible month", "Ref 2026-13-01", nullptr},
    // The proposal's calendar and window cannot hold these; a written year is limited alike.
    {"iso date before the Gregorian reform is not shifted into another day", "Hastings 1066-10-14",
     nullptr},
    {"iso year zero is not taken for a date without a year", "epoch 0000-03-05", nullptr},
    {"iso date whose end would pass year 9999", "9999-12-31T23:30", nullptr},
    {"hour out of range with meridiem", "13pm", nullptr},
    {"article after number", "3 a day", nullptr},
    {"percentage", "up 5% today", "today", "2026-03-28 00:00 +01"},
};

// Numeric dates where either number could be the month follow the locale.
struct LocaleCase {
    // Unlike Case, each row has two expected starts, one per date order, and no duration or custom
    // "now".
    const char* name;
    const char* text;
    const char* phrase;
    const char* monthFirst;  // en_US
    const char* dayFirst;    // en_GB
};

// Every text here has two valid readings. In "dots" the two days fall on either side of the spring
// change, March 4 at +01 and April 3 at +02, so their expected offsets differ.
const LocaleCase kLocaleCases[] = {
    {"slashes with a year", "Meet 04/05/2026", "04/05/2026", "2026-04-05 00:00 +02",
     "2026-05-04 00:00 +02"},
    {"slashes without a year", "Due 04/05", "04/05", "2026-04-05 00:00 +02",
     "2026-05-04 00:00 +02"},
    {"dots", "Party 03.04.2026 at 20:00", "03.04.2026 at 20:00", "2026-03-04 20:00 +01",
     "2026-04-03 20:00 +02"},
    {"range", "Away 04/05-04/06", "04/05-04/06", "2026-04-05 00:00 +02", "2026-05-04 00:00 +02"},
};

// The locales used by every table-driven test; their date orders differ, as the next test asserts.
const char* const kLocales[] = {"en_US", "en_GB"};

TEST(DateDetectorTest, LocalesWriteDayAndMonthInTheirOrder) {
    EXPECT_EQ(dateOrderOf("en_US"), DateOrder::monthFirst);
    EXPECT_EQ(dateOrderOf("en_GB"), DateOrder::dayFirst);
    // A locale outside kLocales is also expected to read day first.
    EXPECT_EQ(dateOrderOf("de_DE"), DateOrder::dayFirst);
}

// A fresh detector is built per locale from the same calendar; the matched phrase must be the same
// under both, and only the resolved date changes.
TEST(DateDetectorTest, NumericDatesFollowTheLocale) {
    const LocalCalendar calendar("Europe/Berlin");
    for (const LocaleCase& c : kLocaleCases) {
        for (const char* locale : kLocales) {
            SCOPED_TRACE(std::string(c.name) + ", " + locale);
            const DateDetector detector(calendar, dateOrderOf(locale));
            const std::u16string text = utf16(c.text);
            const auto match = detector.firstMatch(text, at(kNow));
            // ASSERT ends the whole test at the first missing match, skipping the remaining
            // locales and rows.
            ASSERT_TRUE(match);
            EXPECT_EQ(utf8(std::u16string_view(text).substr(match->location, match->length)),
                      c.phrase);
            // The expected column is chosen by asking dateOrderOf again rather than by the
            // locale's name, so each locale maps onto one of the two columns.
            const bool dayFirst = dateOrderOf(locale) == DateOrder::dayFirst;
            EXPECT_EQ(match->date, at(dayFirst ? c.dayFirst : c.monthFirst));
        }
    }
}

TEST(DateDetectorTest, FindsTheFirstDatePhrase) {
    const LocalCalendar calendar("Europe/Berlin");
    // Locales form the outer loop, so every row is tried twice and the trace names both the row
    // and the locale.
    for (const char* locale : kLocales)
        for (const Case& c : kCases) {
            const DateDetector detector(calendar, dateOrderOf(locale));
            SCOPED_TRACE(std::string(c.name) + ", " + locale);
            const std::u16string text = utf16(c.text);
            // A row may name its own "now"; rows without one are read at kNow, Saturday 10:00 in
            // Berlin.
            const auto match = detector.firstMatch(text, at(c.now));
            if (!c.phrase) {
                // The message after EXPECT_FALSE is evaluated only when the expectation fails,
                // that is, when a match exists. So match is dereferenced only then, and the
                // message shows what was found.
                EXPECT_FALSE(match)
                    << "found \""
                    << utf8(std::u16string_view(text).substr(match->location, match->length))
                    << "\"";
                continue;
            }
            // A missing match ends the test here, skipping every later row and locale.
            ASSERT_TRUE(match);
            EXPECT_EQ(utf8(std::u16string_view(text).substr(match->location, match->length)),
                      c.phrase);
            // at() builds whole milliseconds, and the detector's instant must equal it exactly.
            EXPECT_EQ(match->date, at(c.start));
            // Rows that give no duration expect 0.
            EXPECT_EQ(match->duration, c.duration);
        }
}

TEST(DateDetectorTest, LongTextIsSearchedInLittleMemory) {
    // A web page can send tens of megabytes; this one names its date only at the very end, after
    // half a million tokens.
    std::u16string text;
    // 250,000 repetitions of two units give 500,000 UTF-16 units, so the text alone takes about a
    // megabyte.
    for (int i = 0; i < 250'000; ++i) text += u"a.";
    text += u" on Friday";
    const LocalCalendar calendar("Europe/Berlin");
    // Built with only a calendar, so the default date order applies; "on Friday" reads the same
    // under either order.
    const DateDetector detector(calendar);
    // Taken after the text and detector exist, so their memory is part of "before" and only what
    // firstMatch allocates is measured.
    const std::size_t before = heldBytes;
    // Resetting the peak to the current level makes peakBytes - before the most extra memory held
    // at one moment during the search, not the total allocated over it.
    peakBytes = before;
    const auto match = detector.firstMatch(text, at(kNow));
    // Only memory obtained through operator new is seen here; blocks taken with malloc directly
    // pass uncounted.
    const std::size_t used = peakBytes - before;
    ASSERT_TRUE(match);
    // " on Friday" is ten units; the phrase starts after its leading space, nine units from the
    // end.
    EXPECT_EQ(match->location, text.size() - 9);
    // The coming Friday, 3 April, falls after the spring change, hence +02.
    EXPECT_EQ(match->date, at("2026-04-03 00:00 +02"));
    // 1 << 20 bytes is less than the roughly 1,000,020 bytes of the text itself, so a search that
    // held a full UTF-16 copy of it would fail here.
    EXPECT_LT(used, std::size_t{1} << 20) << "bytes held at once while searching";
}

TEST(DateDetectorTest, ResolvesInItsOwnTimeZone) {
    const LocalCalendar calendar("America/New_York");
    // The zone comes from the calendar alone; "now" is the same instant as in the Berlin tests.
    const DateDetector detector(calendar);
    // 10:00 in Berlin is 05:00 in New York, whose clocks changed on 8 March.
    const auto match = detector.firstMatch(u"at 9am", at(kNow));
    ASSERT_TRUE(match);
    // At 05:00 in New York, 9am is still to come the same day, at offset -4 after the March
    // change.
    EXPECT_EQ(match->date, at("2026-03-28 09:00 -4"));
}

// Zones east and west of UTC, each read at a moment of Saturday 28 March 2026 on its own clock
// when UTC's date is already Sunday or still Friday: a day taken on the UTC clock is a day off.
struct ZoneCase {
    // now is written on the zone's own clock, and offsetHours is used below to rebuild expected
    // instants by hand.
    const char* zone;
    const char* now;
    int offsetHours;  // the zone's, all week long
};

// Each trailing comment gives "now" in UTC: for example, 08:00 at +13 is 19:00 UTC on Friday, a
// day behind the local Saturday.
const ZoneCase kZones[] = {
    {"Pacific/Auckland", "2026-03-28 08:00 +13", 13},    // Friday 19:00 UTC
    {"Asia/Tokyo", "2026-03-28 07:30 +9", 9},            // Friday 22:30 UTC
    {"America/Los_Angeles", "2026-03-28 19:30 -7", -7},  // Sunday 02:30 UTC
    {"Pacific/Honolulu", "2026-03-28 18:00 -10", -10},   // Sunday 04:00 UTC
};

struct LocalDayCase {
    const char* text;
    // Expected day, counted from Saturday 28 March: "Dentist next week" is 2, Monday 30 March, and
    // "Meeting on Friday" is 6, 3 April.
    int daysAfterSaturday;
    int hour = 0;
    int minute = 0;
};

// The times suit every zone's "now": 7am has passed on all four local clocks, the earliest being
// 07:30 in Tokyo, so "Run at 7am" is tomorrow. 11pm and 20:00 are still ahead in each zone.
const LocalDayCase kLocalDays[] = {
    {"Lunch today", 0},       {"Call mom tomorrow", 1}, {"Saturday brunch", 0},
    {"Meeting on Friday", 6}, {"Dentist next week", 2}, {"Pay rent on the 28th", 0},
    {"Due 3/28", 0},          {"Review in 2 days", 2},  {"Call at 11pm", 0, 23},
    {"Run at 7am", 1, 7},     {"Movie tonight", 0, 20},
};

TEST(DateDetectorTest, DaysAreCountedOnTheLocalClockEastAndWestOfUtc) {
    const long saturday = daysFromCivil(2026, 3, 28);
    for (const ZoneCase& zone : kZones) {
        SCOPED_TRACE(zone.zone);
        const Instant now = at(zone.now);
        // Checks that UTC's date differs from the local one, since otherwise a detector counting
        // days on UTC would pass unnoticed.
        ASSERT_NE(LocalCalendar("UTC").dateOf(now), (CivilDate{2026, 3, 28}));
        // The zone named, and the same zone as the process's own, which a calendar without a
        // zone reads.
        const LocalCalendar named(zone.zone);
        // Declared before the zone-less calendar and kept to the end of the iteration, so the
        // process zone stays pinned for as long as that calendar is built and used.
        const testing::PinnedTimeZone pinned(zone.zone);
        const LocalCalendar system;
        // The calendar given a zone name and the one reading the process zone must give the same
        // answers.
        for (const LocalCalendar* calendar : {&named, &system}) {
            SCOPED_TRACE(calendar == &named ? "zone named" : "system zone");
            // Checks that each calendar places "now" on the local Saturday before any phrase is
            // resolved.
            ASSERT_EQ(calendar->dateOf(now), (CivilDate{2026, 3, 28}));
            const DateDetector detector(*calendar);
            for (const LocalDayCase& c : kLocalDays) {
                SCOPED_TRACE(c.text);
                const auto match = detector.firstMatch(utf16(c.text), now);
                ASSERT_TRUE(match);
                // Built without the calendar. In Tokyo, "Call at 11pm" is Saturday's day count
                // plus (23 - 9) hours, which is 14:00 UTC; in Los Angeles, "Run at 7am" is Sunday
                // plus (7 + 7) hours.
                const long seconds = (saturday + c.daysAfterSaturday) * 86400L +
                                     (c.hour - zone.offsetHours) * 3600L + c.minute * 60L;
                EXPECT_EQ(match->date, static_cast<Instant>(seconds) * 1000.0);
            }
        }
    }
}

// The expected results keep 09:00 on the wall clock while the offset changes from +01 to +02 in
// spring and from +02 to +01 in autumn.
TEST(LocalCalendarTest, TomorrowAtNineKeepsTheWallClockAcrossTheChange) {
    const LocalCalendar calendar("Europe/Berlin");
    EXPECT_EQ(tomorrowAtNine(at(kNow), calendar), at("2026-03-29 09:00 +02"));
    // Late in the evening, "tomorrow" is still the next calendar day, not now + 24 h.
    EXPECT_EQ(tomorrowAtNine(at("2026-03-28 23:59 +01"), calendar), at("2026-03-29 09:00 +02"));
    // The repeated hour in autumn: 09:00 is not repeated, the day still has 25 hours.
    EXPECT_EQ(tomorrowAtNine(at("2026-10-24 23:30 +02"), calendar), at("2026-10-25 09:00 +01"));
}

// isLocalMidnight depends on the calendar: 00:00 UTC on the 29th is 01:00 in Berlin, so only the
// UTC calendar calls it midnight.
TEST(LocalCalendarTest, MidnightIsReadOnTheLocalClock) {
    const LocalCalendar berlin("Europe/Berlin");
    EXPECT_TRUE(isLocalMidnight(at("2026-03-29 00:00 +01"), berlin));
    EXPECT_FALSE(isLocalMidnight(at("2026-03-29 00:00 +00"), berlin));
    EXPECT_TRUE(isLocalMidnight(at("2026-03-29 00:00 +00"), LocalCalendar("UTC")));
}

}  // namespace
}  // namespace velmora::app
