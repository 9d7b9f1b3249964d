// Dates and times as the pages show them: short, and readable in every locale, the C locale
// included.
#pragma once

#include <QLocale>
#include <QString>
#include <QTime>

namespace velmora::app {

// The locale's short time format without seconds; the C locale's short format has them.
QString shortTimeFormat(const QLocale& locale);

// `time` in that format.
QString shortTimeText(const QLocale& locale, QTime time);

// The one-letter (or shortest) name of `day` standing on its own, as a day button shows it.
QString narrowDayName(const QLocale& locale, Qt::DayOfWeek day);

}  // namespace velmora::app
