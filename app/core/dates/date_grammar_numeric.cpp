// Dates written in digits: "2026-03-05T14:30+01:00", "3/15", "24.12.2026", "12/24-12/26".
#include "app/core/dates/date_grammar.h"

#include "app/core/dates/date_grammar_words.h"

namespace velmora::app::dates {

// Reads "YYYY-MM-DD": a four-digit year within the allowed years, then a two-digit month and a
// two-digit day joined by hyphens, so "2026-3-5" is not read here. A date whose "t" starts no
// readable time is still returned, with `next` just after the day.
std::optional<DayPhrase> Grammar::isoDate(std::size_t i) const {
    const Token* y = number(i, 4, 4);
    if (!y || y->value < kFirstYear || y->value > kLastYear || !startsCleanly(i)) {
        return std::nullopt;
    }
    if (!symbol(i + 1, U'-') || !number(i + 2, 2, 2)) return std::nullopt;
    if (!symbol(i + 3, U'-') || !number(i + 4, 2, 2)) return std::nullopt;
    DayPhrase phrase;
    phrase.kind = DayPhrase::Kind::date;
    phrase.date = {static_cast<int>(y->value), static_cast<int>(at(i + 2)->value),
                   static_cast<int>(at(i + 4)->value)};
    // The calendar rejects days the month lacks, so "2026-02-30" reads as nothing.
    if (!LocalCalendar::isValid(phrase.date)) return std::nullopt;
    phrase.next = i + 5;
    // "2026-03-05T14:30" carries its time; one with its zone ("...Z", "...+01:00") names a
    // moment, which the local clock may show at another hour or even on another day. A zone
    // that cannot be read leaves the date alone.
    if (word(phrase.next, "t")) {
        const auto timeOfDay = clock(phrase.next + 1);
        // The time must have minutes and no am or pm, so "T14" and "T2pm" leave the date alone.
        // Tokens are lowercased, so "T" and "Z" read as "t" and "z".
        if (timeOfDay && timeOfDay->hasMinutes && timeOfDay->meridiem == Meridiem::none) {
            std::size_t after = timeOfDay->next;
            // Fractional seconds (".5", ".123") are skipped, and their digits do not enter the
            // time.
            if (symbol(after, U'.') && number(after + 1, 1, 9)) after += 2;
            const Token* next = at(after);
            // A word or sign after the time means a zone was written. When that zone cannot be
            // read, `zoned` keeps the time from being taken as local.
            const bool zoned = (next && next->kind == TokenKind::word) || symbol(after, U'+') ||
                               symbol(after, U'-');
            std::optional<int> zone;
            std::size_t end = after;
            if (word(after, "z")) {
                zone = 0;
                end = after + 1;
            } else if (symbol(after, U'+') || symbol(after, U'-')) {
                const int sign = symbol(after, U'+') ? 1 : -1;
                if (const Token* hhmm = number(after + 1, 4, 4)) {
                    // Four digits are hours and minutes: "+0530" has the value 530, giving 5 * 60
                    // + 30 = 330, and "-0800" gives -480.
                    zone = sign * static_cast<int>(hhmm->value / 100 * 60 + hhmm->value % 100);
                    end = after + 2;
                } else if (const Token* hh = number(after + 1, 2, 2)) {
                    int minutes = 0;
                    end = after + 2;
                    if (symbol(end, U':') && number(end + 1, 2, 2)) {
                        minutes = static_cast<int>(at(end + 1)->value);
                        end += 2;
                    }
                    zone = sign * static_cast<int>(hh->value * 60 + minutes);
                }
                // Offsets beyond 18 hours are dropped: "+1900" gives 1140, which is over 1080, so
                // no time is kept.
                if (zone && (*zone > 18 * 60 || *zone < -18 * 60)) zone.reset();
            }
            if (zone && endsCleanly(end, false)) {
                phrase.time = wallTime(*timeOfDay, Meridiem::none);
                phrase.zoneMinutes = zone;
                phrase.next = end;
            } else if (!zoned && endsCleanly(after, false)) {
                phrase.time = wallTime(*timeOfDay, Meridiem::none);
                phrase.next = after;
            }
        }
        return phrase;
    }
    // A date without a time must end cleanly, with no dash allowed after it.
    if (!endsCleanly(phrase.next, false)) return std::nullopt;
    return phrase;
}

namespace {

// Whether month and day name a day in some year (February 29 included).
bool couldBeDate(int month, int day) { return LocalCalendar::isValid({2000, month, day}); }

}  // namespace

// "3/15", "15/04/2026", "04.05.26", "12-24-2026": day and month in the locale's order, or the
// other one where the first number cannot be what the locale puts first.
std::optional<DayPhrase> Grammar::numericDate(std::size_t i, bool ending) const {
    const Token* a = number(i, 1, 2);
    if (!a) return std::nullopt;
    const Token* separator = at(i + 1);
    if (!separator || separator->kind != TokenKind::symbol) return std::nullopt;
    const char32_t mark = separator->symbol;
    if (mark != U'/' && mark != U'.' && mark != U'-') return std::nullopt;
    const Token* b = number(i + 2, 1, 2);
    if (!b) return std::nullopt;
    std::size_t next = i + 3;
    long y = 0;
    bool fourDigitYear = false;
    if (symbol(next, mark)) {
        // A year needs the same mark again, then two or four digits. A mark followed by anything
        // else rejects the whole phrase ("1/2/345"). A two-digit year is read as 20xx: "26" gives
        // 2026, which is always within the allowed years.
        if (const Token* year = number(next + 1, 2, 4); year && year->text.size() != 3) {
            fourDigitYear = year->text.size() == 4;
            y = fourDigitYear ? year->value : 2000 + year->value;
            next += 2;
        } else {
            return std::nullopt;
        }
    }
    if (y != 0 && (y < kFirstYear || y > kLastYear)) return std::nullopt;
    const bool twoDigitParts = a->text.size() == 2 && b->text.size() == 2;
    if (mark != U'/') {
        // Without a year, "15.30" is a price and "3-2" a score; with a short one, "1.5.10" is a
        // version.
        if (y == 0 || (!fourDigitYear && !twoDigitParts)) return std::nullopt;
    } else if (y == 0) {
        // "1/2" is a fraction; "24/7" means always.
        if (a->text.size() == 1 && b->text.size() == 1 && !ending) return std::nullopt;
        if (a->value == 24 && b->value == 7) return std::nullopt;
    }
    // Only a slash date may be followed by a dash, so numericRange can go on to read
    // "12/24-12/26".
    if (!endsCleanly(next, mark == U'/')) return std::nullopt;
    const int first = static_cast<int>(a->value);
    const int second = static_cast<int>(b->value);
    const bool monthFirstFits = couldBeDate(first, second);
    const bool dayFirstFits = couldBeDate(second, first);
    bool monthFirst = order_ == DateOrder::monthFirst;
    // The locale's order is tried first, then the other. With month first, "15/04" cannot be month
    // 15, so it flips to 15 April. "04/05" fits both orders and keeps the locale's. "13/14" fits
    // neither and is rejected.
    if (monthFirst ? !monthFirstFits : !dayFirstFits) monthFirst = !monthFirst;
    if (monthFirst ? !monthFirstFits : !dayFirstFits) return std::nullopt;
    DayPhrase phrase;
    phrase.kind = DayPhrase::Kind::date;
    phrase.date = monthFirst ? CivilDate{static_cast<int>(y), first, second}
                             : CivilDate{static_cast<int>(y), second, first};
    // With a year, the day is checked against that year: "2/29/2027" fails here although
    // couldBeDate allowed it. Year 0 leaves the day for the next such month to settle.
    if (y != 0 && !LocalCalendar::isValid(phrase.date)) return std::nullopt;
    phrase.next = next;
    return phrase;
}

// A numeric date, or two joined by a dash: "12/24-12/26", "12/24/2026 - 12/26/2026".
std::optional<DayPhrase> Grammar::numericRange(std::size_t i) const {
    if (!startsCleanly(i)) return std::nullopt;
    auto phrase = numericDate(i);
    if (!phrase) return std::nullopt;
    const std::size_t k = spaces(phrase->next);
    if (!dash(k)) return phrase;
    // The end is read as `ending`, so in "12/24-1/5" the "1/5" counts as a date. Spaces may stand
    // on either side of the dash.
    const auto last = numericDate(spaces(k + 1), true);
    // Both ends must agree on naming a year. Otherwise only the first date is returned, with
    // `next` before the dash.
    if (!last || (last->date.year == 0) != (phrase->date.year == 0)) return phrase;
    phrase->lastDate = last->date;
    phrase->next = last->next;
    return phrase;
}

}  // namespace velmora::app::dates
