/*
 * Answers calendar questions through one ICU Gregorian calendar that the object owns. Each method
 * first loads that calendar with an instant or with date fields, then reads fields back, so all
 * calls share its state and two must not run at once. The constructor picks the zone and sets the
 * rules for skipped and repeated wall times that instantAt relies on.
 */
#include "app/core/local_calendar.h"

#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <string>

namespace velmora::app {
namespace {

icu::TimeZone* makeZone(std::string_view id) {
    if (id.empty()) return icu::TimeZone::createDefault();
    // ICU returns its unknown zone for an id it does not know; that zone is freed and replaced by
    // a copy of GMT.
    icu::TimeZone* zone =
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(std::string(id)));
    if (*zone == icu::TimeZone::getUnknown()) {
        delete zone;
        return icu::TimeZone::getGMT()->clone();
    }
    return zone;
}

}  // namespace

LocalCalendar::LocalCalendar(std::string_view timeZoneId) {
    UErrorCode status = U_ZERO_ERROR;
    // Adopts the zone. The Gregorian calendar keeps the arithmetic independent of the locale.
    calendar_ = std::make_unique<icu::GregorianCalendar>(makeZone(timeZoneId), status);
    // If the calendar cannot be built, a second one on GMT is made, so calendar_ is set for every
    // method below.
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        calendar_ =
            std::make_unique<icu::GregorianCalendar>(icu::TimeZone::getGMT()->clone(), status);
    }
    // Lenient mode lets set() accept out-of-range fields and roll them over into the next month or
    // year.
    calendar_->setLenient(true);
    calendar_->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    calendar_->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
}

LocalCalendar::~LocalCalendar() = default;

CivilDate LocalCalendar::dateOf(Instant instant) const {
    UErrorCode status = U_ZERO_ERROR;
    calendar_->setTime(instant, status);
    return {calendar_->get(UCAL_YEAR, status), calendar_->get(UCAL_MONTH, status) + 1,
            calendar_->get(UCAL_DATE, status)};
}

WallTime LocalCalendar::wallTimeOf(Instant instant) const {
    UErrorCode status = U_ZERO_ERROR;
    calendar_->setTime(instant, status);
    return {calendar_->get(UCAL_HOUR_OF_DAY, status), calendar_->get(UCAL_MINUTE, status),
            calendar_->get(UCAL_SECOND, status)};
}

int LocalCalendar::weekdayOf(const CivilDate& date) const {
    UErrorCode status = U_ZERO_ERROR;
    // clear() runs first so that no field left by an earlier call affects how the new fields
    // resolve.
    calendar_->clear();
    calendar_->set(date.year, date.month - 1, date.day, 12, 0, 0);
    return calendar_->get(UCAL_DAY_OF_WEEK, status);
}

CivilDate LocalCalendar::addingDays(const CivilDate& date, int days) const {
    UErrorCode status = U_ZERO_ERROR;
    calendar_->clear();
    // Noon is never skipped or repeated, so adding days cannot land on a shifted clock.
    calendar_->set(date.year, date.month - 1, date.day, 12, 0, 0);
    // Adding to the date field carries over into months and years: 31 January plus one day reads
    // back as 1 February.
    calendar_->add(UCAL_DATE, days, status);
    return {calendar_->get(UCAL_YEAR, status), calendar_->get(UCAL_MONTH, status) + 1,
            calendar_->get(UCAL_DATE, status)};
}

Instant LocalCalendar::instantAt(const CivilDate& date, const WallTime& time) const {
    UErrorCode status = U_ZERO_ERROR;
    calendar_->clear();
    calendar_->set(date.year, date.month - 1, date.day, time.hour, time.minute, time.second);
    calendar_->set(UCAL_MILLISECOND, 0);
    // A wall time the zone skips or repeats resolves here by the options set in the constructor.
    return calendar_->getTime(status);
}

bool LocalCalendar::isValid(const CivilDate& date) {
    if (date.month < 1 || date.month > 12 || date.day < 1) return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (date.year % 4 == 0 && date.year % 100 != 0) || date.year % 400 == 0;
    const int last = date.month == 2 && leap ? 29 : kDays[date.month - 1];
    return date.day <= last;
}

Instant tomorrowAtNine(Instant now, const LocalCalendar& calendar) {
    const CivilDate tomorrow = calendar.addingDays(calendar.dateOf(now), 1);
    return calendar.instantAt(tomorrow, {9, 0, 0});
}

bool isLocalMidnight(Instant instant, const LocalCalendar& calendar) {
    const WallTime time = calendar.wallTimeOf(instant);
    return time.hour == 0 && time.minute == 0;
}

}  // namespace velmora::app
