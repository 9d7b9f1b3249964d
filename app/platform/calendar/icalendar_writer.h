// iCalendar (RFC 5545) text for one reminder (VTODO) or one event (VEVENT), made with libical
// so that every text value is escaped and nothing in it can add a line or a property.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "app/platform/calendar/calendar_store.h"

namespace velmora::app {

// `uid` names the item, `stamp` is when it was made. Timed events are written in UTC, or on the
// clock of `timeZone` (a zone knownTimeZone() returned) with its TZID; an all-day event is the
// local date of its start, ending the next day (iCalendar requires an end after the start).
QByteArray reminderCalendar(const NewReminder& reminder, const QString& uid,
                            const QDateTime& stamp);
QByteArray eventCalendar(const NewEvent& event, const QString& uid, const QDateTime& stamp,
                         const QByteArray& timeZone = {});

// `timeZoneId` (IANA) when the calendar library can describe it, so that a calendar can hold
// its definition; empty for UTC and for zones it does not know.
QByteArray knownTimeZone(const QByteArray& timeZoneId);

// The URL as stored: fully percent-encoded, only for a valid absolute URL; else empty.
QByteArray storableUrl(const QUrl& url);

}  // namespace velmora::app
