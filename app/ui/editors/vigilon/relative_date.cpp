#include "app/ui/editors/vigilon/relative_date.h"

#include <QCoreApplication>

#include <cmath>
#include <cstdint>

namespace velmora::app {
namespace {

struct Unit {
    const char* one;
    const char* many;
    const char* previous;  // the named form of -1, or null
    const char* next;      // the named form of +1, or null
};

QString counted(const Unit& unit, std::int64_t amount) {
    if (amount == -1 && unit.previous)
        return QCoreApplication::translate("RelativeDate", unit.previous);
    if (amount == 1 && unit.next) return QCoreApplication::translate("RelativeDate", unit.next);
    const std::int64_t size = amount < 0 ? -amount : amount;
    const QString phrase = QStringLiteral("%1 %2").arg(size).arg(
        QCoreApplication::translate("RelativeDate", size == 1 ? unit.one : unit.many));
    return amount < 0 ? QCoreApplication::translate("RelativeDate", "%1 ago").arg(phrase)
                      : QCoreApplication::translate("RelativeDate", "in %1").arg(phrase);
}

constexpr Unit kSecond{"second", "seconds", nullptr, nullptr};
constexpr Unit kMinute{"minute", "minutes", nullptr, nullptr};
constexpr Unit kHour{"hour", "hours", nullptr, nullptr};
constexpr Unit kDay{"day", "days", "yesterday", "tomorrow"};
constexpr Unit kWeek{"week", "weeks", "last week", "next week"};
constexpr Unit kMonth{"month", "months", "last month", "next month"};
constexpr Unit kYear{"year", "years", "last year", "next year"};

}  // namespace

QString relativeDate(double millisecondsSince1970, const QDateTime& now) {
    // The stored value may come from any writer: beyond what a date holds (about 275,000 years
    // either side of 1970) there is nothing sensible to say, and the counts below would overflow.
    constexpr double kFarthestMilliseconds = 8.64e15;
    if (!std::isfinite(millisecondsSince1970) ||
        std::fabs(millisecondsSince1970) > kFarthestMilliseconds) {
        return {};
    }
    const QDateTime then =
        QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(millisecondsSince1970)));
    const double seconds = (millisecondsSince1970 - double(now.toMSecsSinceEpoch())) / 1000.0;
    const double size = std::fabs(seconds);
    const auto whole = [&](double unit) {
        return static_cast<std::int64_t>(std::trunc(seconds / unit));
    };
    if (size < 1) return QCoreApplication::translate("RelativeDate", "now");
    if (size < 60) return counted(kSecond, whole(1));
    if (size < 3600) return counted(kMinute, whole(60));
    if (size < 86400) return counted(kHour, whole(3600));
    const std::int64_t days = now.toLocalTime().date().daysTo(then.toLocalTime().date());
    // A day with an extra hour holds more than 24 hours: that is still counted in hours.
    if (days == 0) return counted(kHour, whole(3600));
    if (days > -7 && days < 7) return counted(kDay, days);
    const QDate from = now.toLocalTime().date();
    const QDate to = then.toLocalTime().date();
    const std::int64_t months = (to.year() - from.year()) * 12 + (to.month() - from.month());
    if (months > -1 && months < 1) return counted(kWeek, days / 7);
    if (months > -12 && months < 12) {
        // Counting week by week into the next month keeps "4 weeks ago" below a month.
        if (std::llabs(days) < 28) return counted(kWeek, days / 7);
        return counted(kMonth, months);
    }
    return counted(kYear, to.year() - from.year());
}

}  // namespace velmora::app
