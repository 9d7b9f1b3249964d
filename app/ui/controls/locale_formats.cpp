#include "app/ui/controls/locale_formats.h"

#include <QRegularExpression>

namespace velmora::app {

QString shortTimeFormat(const QLocale& locale) {
    QString format = locale.timeFormat(QLocale::ShortFormat);
    // Seconds and the separator before them ("HH:mm:ss", "H.mm.ss").
    static const QRegularExpression kSeconds(QStringLiteral("[:.]?s{1,2}"));
    format.remove(kSeconds);
    return format.trimmed();
}

QString shortTimeText(const QLocale& locale, QTime time) {
    return locale.toString(time, shortTimeFormat(locale));
}

QString narrowDayName(const QLocale& locale, Qt::DayOfWeek day) {
    // The format-context narrow names of the C locale are numbers; the stand-alone ones are
    // letters, and a day button's name stands alone anyway.
    return locale.standaloneDayName(day, QLocale::NarrowFormat);
}

}  // namespace velmora::app
