/*
 * Builds the display labels for the converter's pickers: currency codes get their long name from
 * ICU in a given locale, and time-zone identifiers get spaces for underscores.
 */
#include "app/ui/editors/converter_labels.h"

#include <unicode/ucurr.h>
#include <unicode/utypes.h>

#include <string>

namespace velmora::app {

// Qt names only a locale's own currency, so the names of the others come from ICU.
QString currencyLabel(const QString& code, const QLocale& locale) {
    QString name = code;
    const std::u16string isoCode = code.toStdU16String();
    // Only codes three UTF-16 units long are looked up in ICU; "AB" stays "AB — AB".
    if (isoCode.size() == 3) {
        UErrorCode status = U_ZERO_ERROR;
        UBool isChoiceFormat = false;
        int32_t length = 0;
        const std::string localeName = locale.name().toStdString();
        const UChar* found =
            ucurr_getName(reinterpret_cast<const UChar*>(isoCode.c_str()), localeName.c_str(),
                          UCURR_LONG_NAME, &isChoiceFormat, &length, &status);
        // On an ICU error, a null pointer or an empty name, the label falls back to the code
        // twice.
        if (U_SUCCESS(status) && found != nullptr && length > 0) {
            name = QString(reinterpret_cast<const QChar*>(found), length);
        }
    }
    return code + QStringLiteral(" — ") + name;
}

QString timeZoneLabel(const QString& identifier) {
    QString label = identifier;
    return label.replace(u'_', u' ');
}

}  // namespace velmora::app
