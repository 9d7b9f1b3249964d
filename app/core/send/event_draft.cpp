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

QString firstLine(const QString& text) {
    qsizetype begin = 0;
    while (begin < text.size()) {
        qsizetype end = begin;
        while (end < text.size() && !isLineBreak(text[end])) ++end;
        if (end > begin) return text.mid(begin, end - begin);
        begin = end + 1;
    }
    return {};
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

    QString body = source.trimmed();
    if (match && graphemeCount(body) >= kEventTextLengthWithoutDatePhrase) {
        QString withoutPhrase = source;
        withoutPhrase.remove(static_cast<qsizetype>(match->location),
                             static_cast<qsizetype>(match->length));
        body = withoutPhrase.trimmed();
    }
    draft.title = firstGraphemes(firstLine(body), kEventTitleLength);

    const auto startMs = static_cast<qint64>(start);
    draft.start = QDateTime::fromMSecsSinceEpoch(startMs);
    draft.end = QDateTime::fromMSecsSinceEpoch(startMs + static_cast<qint64>(duration * 1000));
    draft.notes = joinedParts({graphemeCount(source) > kEventTitleLength ? source : QString(),
                               QString::fromStdString(request.url)});
    draft.url = QString::fromStdString(request.url);
    return draft;
}

}  // namespace velmora::app
