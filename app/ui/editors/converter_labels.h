// How the unit converter's currency and time-zone choices read.
#pragma once

#include <QLocale>
#include <QString>

namespace velmora::app {

// The currencies offered as home currency, in the order offered.
inline constexpr const char* kConverterCurrencies[] = {
    "EGP", "SAR", "AED", "KWD", "QAR", "BHD", "OMR", "JOD", "MAD", "TND", "DZD", "IQD",
    "LBP", "TRY", "USD", "EUR", "GBP", "CAD", "AUD", "INR", "PKR", "JPY", "CNY"};

// "EGP — Egyptian Pound": the code, an em dash, and the currency's name in `locale`; the code
// again when the locale has no name for it.
QString currencyLabel(const QString& code, const QLocale& locale = QLocale());

// The identifier with every "_" shown as a space.
QString timeZoneLabel(const QString& identifier);

}  // namespace velmora::app
