/*
 * Builds the VCALENDAR text for one new reminder (a VTODO) or event (a VEVENT) with libical. Every
 * item gets a UID, a DTSTAMP in UTC and a SUMMARY, plus DESCRIPTION and URL when given, with
 * control characters removed from its text first. The item is wrapped in a calendar with VERSION
 * and PRODID and serialised. Timed events are written on a named zone's wall clock with a TZID
 * when libical knows the zone, else in UTC; all-day events are dates. knownTimeZone decides which
 * zone names count.
 */
#include "app/platform/calendar/icalendar_writer.h"

#include <libical/ical.h>

#include <memory>

namespace velmora::app {
namespace {

constexpr const char kProductId[] = "-//Quornest//Velmora//EN";

struct ComponentDeleter {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentDeleter>;

// iCalendar text may hold no control character but the tab; line breaks are escaped by
// libical, which would drop a carriage return, so every kind of line break becomes "\n".
QByteArray textValue(const QString& text) {
    QString clean;
    clean.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // A CR or a CRLF pair becomes one LF, so "a\r\nb" and "a\rb" both give "a\nb". Other C0
        // controls and DEL are dropped; the tab is kept.
        if (c == u'\r') {
            clean += u'\n';
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else if (c == u'\t' || c == u'\n' || (c >= 0x20 && c != 0x7F)) {
            clean += QChar(c);
        }
    }
    return clean.toUtf8();
}

icaltimetype utcTime(const QDateTime& time) {
    // Whole seconds are taken and rendered as a UTC date-time, so the value is written with a
    // trailing Z.
    return icaltime_from_timet_with_zone(static_cast<time_t>(time.toSecsSinceEpoch()), 0,
                                         icaltimezone_get_utc_timezone());
}

// The time on the zone's clock, with the TZID that names the zone's definition.
icalproperty* zonedTime(icalproperty* (*make)(icaltimetype), const QDateTime& time,
                        icaltimezone* zone) {
    icaltimetype local =
        icaltime_from_timet_with_zone(static_cast<time_t>(time.toSecsSinceEpoch()), 0, zone);
    // The conversion leaves the value marked as UTC, which would write a "Z" after the TZID's
    // wall time.
    icaltime_set_timezone(&local, zone);
    icalproperty* property = make(local);
    icalproperty_add_parameter(property, icalparameter_new_tzid(icaltimezone_get_tzid(zone)));
    return property;
}

icaltimetype dateValue(const QDate& date) {
    // With is_date set, the value is written with no time part, as all-day DTSTART and DTEND need.
    icaltimetype value = icaltime_null_date();
    value.year = date.year();
    value.month = date.month();
    value.day = date.day();
    value.is_date = 1;
    return value;
}

// UID, DTSTAMP, SUMMARY and, when there is something to say, DESCRIPTION and URL.
void addCommonProperties(icalcomponent* item, const QString& uid, const QDateTime& stamp,
                         const QString& title, const QString& notes, const QUrl& url) {
    icalcomponent_add_property(item, icalproperty_new_uid(textValue(uid).constData()));
    icalcomponent_add_property(item, icalproperty_new_dtstamp(utcTime(stamp)));
    icalcomponent_add_property(item, icalproperty_new_summary(textValue(title).constData()));
    if (!notes.isEmpty()) {
        icalcomponent_add_property(item,
                                   icalproperty_new_description(textValue(notes).constData()));
    }
    // An unusable URL comes back empty and adds no URL property.
    if (const QByteArray link = storableUrl(url); !link.isEmpty()) {
        icalcomponent_add_property(item, icalproperty_new_url(link.constData()));
    }
}

QByteArray serialised(icalcomponent* item) {
    // Freeing the calendar on return also frees the item added to it.
    Component calendar(icalcomponent_new_vcalendar());
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid(kProductId));
    icalcomponent_add_component(calendar.get(), item);  // the calendar owns it now
    // The reentrant form returns a buffer the caller must free, so the text is copied into the
    // QByteArray before the buffer is released.
    char* text = icalcomponent_as_ical_string_r(calendar.get());
    QByteArray result(text);
    icalmemory_free_buffer(text);
    return result;
}

}  // namespace

QByteArray storableUrl(const QUrl& url) {
    // Relative URLs such as "page.html" and invalid ones give an empty array, which callers read
    // as no URL.
    if (!url.isValid() || url.isRelative()) return {};
    // Fully encoded, a URL has no space, control character or line break left.
    return url.toEncoded(QUrl::FullyEncoded);
}

QByteArray reminderCalendar(const NewReminder& reminder, const QString& uid,
                            const QDateTime& stamp) {
    icalcomponent* todo = icalcomponent_new_vtodo();
    addCommonProperties(todo, uid, stamp, reminder.title, reminder.notes, reminder.url);
    return serialised(todo);
}

QByteArray knownTimeZone(const QByteArray& timeZoneId) {
    // UTC, Etc/ zones, and names that libical lacks or maps to UTC all give an empty result, which
    // makes events be written in plain UTC. A known name such as "Europe/Berlin" is returned as
    // given.
    if (timeZoneId.isEmpty() || timeZoneId == "UTC" || timeZoneId.startsWith("Etc/")) return {};
    icaltimezone* zone = icaltimezone_get_builtin_timezone(timeZoneId.constData());
    if (!zone || zone == icaltimezone_get_utc_timezone()) return {};
    return timeZoneId;
}

QByteArray eventCalendar(const NewEvent& event, const QString& uid, const QDateTime& stamp,
                         const QByteArray& timeZone) {
    icalcomponent* item = icalcomponent_new_vevent();
    addCommonProperties(item, uid, stamp, event.title, event.notes, event.url);
    if (event.allDay) {
        // The day is read on the local clock. A start at 23:30 UTC on a UTC+2 system falls on the
        // next day, and DTEND is the day after that, since DTEND is exclusive.
        const QDate day = event.start.toLocalTime().date();
        icalcomponent_add_property(item, icalproperty_new_dtstart(dateValue(day)));
        icalcomponent_add_property(item, icalproperty_new_dtend(dateValue(day.addDays(1))));
    } else {
        // An end before the start is replaced by the start, which gives a zero-length event.
        const QDateTime end = event.end < event.start ? event.start : event.end;
        icaltimezone* zone = timeZone.isEmpty()
                                 ? nullptr
                                 : icaltimezone_get_builtin_timezone(timeZone.constData());
        if (zone) {
            icalcomponent_add_property(item, zonedTime(icalproperty_new_dtstart, event.start, zone));
            icalcomponent_add_property(item, zonedTime(icalproperty_new_dtend, end, zone));
        } else {
            icalcomponent_add_property(item, icalproperty_new_dtstart(utcTime(event.start)));
            icalcomponent_add_property(item, icalproperty_new_dtend(utcTime(end)));
        }
    }
    return serialised(item);
}

}  // namespace velmora::app
