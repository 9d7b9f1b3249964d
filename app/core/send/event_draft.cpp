#include "app/core/send/event_draft.h"

#include <QStringList>
#include <QTimeZone>

#include "app/core/dates/date_detector.h"
#include "app/core/dates/local_calendar.h"
#include "app/core/text/grapheme_text.h"
#include "shared/send_request.h"

namespace velmora::app {
namespace {

constexpr qint64 kDefaultDurationSeconds = 3600;

std::u16string_view utf16(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

bool isLineBreak(QChar c) {
    switch (c.unicode()) {
        case 0x000A:  // line feed
        case 0x000B:  // vertical tab
        case 0x000C:  // form feed
        case 0x000D:  // carriage return
        case 0x0085:  // next line
        case 0x2028:  // line separator
        case 0x2029:  // paragraph separator
            return true;
        default:
            return false;
    }
}

qsizetype firstNonSpace(QStringView text) {
    qsizetype at = 0;
    while (at < text.size() && text[at].isSpace()) ++at;
    return at;
}

qsizetype endOfLastNonSpace(QStringView text) {
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].isSpace()) --end;
    return end;
}

qsizetype firstLineBreak(QStringView text) {
    qsizetype at = 0;
    while (at < text.size() && !isLineBreak(text[at])) ++at;
    return at;
}

// The title of the text `head` followed by `tail` (the text on both sides of a removed date
// phrase), trimmed as one: the first `count` characters of its first non-empty line. The two
// are never joined whole, and a long line is read only as far as the title reaches.
QString titleOf(QStringView head, QStringView tail, qsizetype count) {
    // Trimmed, the text starts with its first line.
    if (head.trimmed().isEmpty()) {
        head = {};
        tail = tail.trimmed();
    } else if (tail.trimmed().isEmpty()) {
        tail = {};
        head = head.trimmed();
    } else {
        head = head.mid(firstNonSpace(head));
        tail = tail.left(endOfLastNonSpace(tail));
    }
    const qsizetype headBreak = firstLineBreak(head);
    if (headBreak < head.size() || tail.isEmpty()) {
        return firstGraphemes(head.left(headBreak), count);
    }
    const QStringView tailLine = tail.left(firstLineBreak(tail));
    if (hasMoreGraphemesThan(head, count)) return firstGraphemes(head, count);
    // A character may continue across the join; one more from the tail covers it.
    return firstGraphemes(head.toString() + firstGraphemes(tailLine, count + 1), count);
}

// "04/05" is the 5th of April where the short date puts the month first, else the 4th of May.
DateOrder dateOrderOf(const QLocale& locale) {
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    const qsizetype day = format.indexOf(u'd');
    const qsizetype month = format.indexOf(u'M');
    return day >= 0 && month >= 0 && day < month ? DateOrder::dayFirst : DateOrder::monthFirst;
}

QString joinedParts(const QStringList& parts) {
    QStringList kept;
    for (const QString& part : parts) {
        if (!part.isEmpty()) kept << part;
    }
    return kept.join(QStringLiteral("\n\n"));
}

}  // namespace

EventDraft EventDraft::fromRequest(const SendRequest& request, const QDateTime& now,
                                   const QByteArray& timeZoneId, const QLocale& locale) {
    const QString text = QString::fromStdString(request.text);
    const QString source = text.isEmpty() ? QString::fromStdString(request.title) : text;

    // The system's time-zone database, as the window and the stored event read local time; ICU's
    // own copy may be older.
    LocalCalendar::OffsetAt offsetAt;
    if (timeZoneId.isEmpty()) {
        offsetAt = [](Instant instant) {
            return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(instant)).offsetFromUtc() *
                   1000.0;
        };
    } else {
        offsetAt = [zone = QTimeZone(timeZoneId)](Instant instant) {
            const auto at = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(instant), Qt::UTC);
            return zone.offsetFromUtc(at) * 1000.0;
        };
    }
    const LocalCalendar calendar(std::move(offsetAt));
    const Instant nowInstant = static_cast<Instant>(now.toMSecsSinceEpoch());
    const auto match =
        DateDetector(calendar, dateOrderOf(locale)).firstMatch(utf16(source), nowInstant);

    Instant start = tomorrowAtNine(nowInstant, calendar);
    double duration = kDefaultDurationSeconds;
    if (match) {
        start = match->date;
        duration = match->duration > 0 ? match->duration : kDefaultDurationSeconds;
    }

    EventDraft draft;
    // A day named without a time is all day also where that day has no midnight.
    draft.allDay = match && (!match->namesTime || isLocalMidnight(start, calendar));

    const QStringView whole(source);
    QStringView head = whole;
    QStringView tail;
    if (match && hasMoreGraphemesThan(whole.trimmed(), kEventTextLengthWithoutDatePhrase - 1)) {
        head = whole.left(static_cast<qsizetype>(match->location));
        tail = whole.mid(static_cast<qsizetype>(match->location + match->length));
    }
    draft.title = titleOf(head, tail, kEventTitleLength);

    const auto startMs = static_cast<qint64>(start);
    draft.start = QDateTime::fromMSecsSinceEpoch(startMs);
    draft.end = QDateTime::fromMSecsSinceEpoch(startMs + static_cast<qint64>(duration * 1000));
    // Each part cut one character beyond the notes' length: joined, they still tell whether
    // the whole would be longer.
    const QString url = QString::fromStdString(request.url);
    const QStringView textPart =
        hasMoreGraphemesThan(whole, kEventTitleLength) ? whole : QStringView();
    const QString notes = joinedParts({firstGraphemes(textPart, kEventNotesLength + 1),
                                       firstGraphemes(url, kEventNotesLength + 1)});
    draft.notesShortened = hasMoreGraphemesThan(notes, kEventNotesLength);
    draft.notes = draft.notesShortened ? firstGraphemes(notes, kEventNotesLength) : notes;
    draft.url = url;
    return draft;
}

}  // namespace velmora::app
