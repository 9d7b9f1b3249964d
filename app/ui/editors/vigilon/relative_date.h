// A moment told relative to now, as a person would say it.
#pragma once

#include <QDateTime>
#include <QString>

namespace velmora::app {

// "now", "5 minutes ago", "yesterday", "in 3 hours", "last week"... for the moment
// `millisecondsSince1970`, seen from `now` (days, weeks, months and years count calendar steps
// in local time).
QString relativeDate(double millisecondsSince1970, const QDateTime& now);

}  // namespace velmora::app
