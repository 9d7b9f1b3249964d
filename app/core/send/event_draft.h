// The proposal of a calendar event made from a send request: its date found in the text (or
// tomorrow morning), a title and notes. The user confirms or edits it before it is added.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>

namespace velmora {
struct SendRequest;
}

namespace velmora::app {

struct EventDraft {
    QString title;
    QDateTime start;
    QDateTime end;
    bool allDay = false;
    QString notes;
    // The request's url, unchanged.
    QString url;
    // The notes hold only the first kEventNotesLength characters of what they were made of:
    // the window says so, and the event keeps what it shows.
    bool notesShortened = false;

    bool operator==(const EventDraft&) const = default;

    // The proposal for `request`, reading dates as of `now` in the zone `timeZoneId` (an IANA
    // identifier; empty: the system's zone; unknown: UTC), as the system's time-zone database
    // describes it, and numeric dates in the order `locale` writes them.
    static EventDraft fromRequest(const SendRequest& request,
                                  const QDateTime& now = QDateTime::currentDateTime(),
                                  const QByteArray& timeZoneId = {},
                                  const QLocale& locale = QLocale());
};

// Characters, counted as a reader sees them, that a title keeps.
inline constexpr qsizetype kEventTitleLength = 120;
// Characters, counted as a reader sees them, that the notes keep: what the window lays out
// stays quick to lay out (text without spaces costs far more than its length), however long
// the text that was sent.
inline constexpr qsizetype kEventNotesLength = 10000;
// A text this long or longer loses its date phrase before the title is taken from it.
inline constexpr qsizetype kEventTextLengthWithoutDatePhrase = 61;

}  // namespace velmora::app
