/*
 * Turns a fetched feed body into an UpdateRelease. releaseFromFeedBody parses the JSON and hands
 * the top-level object to releaseFromJson, which requires a string version, an integral build
 * given as a number or a decimal string, and an https download address, and then picks notes by
 * the preferred language. Any unmet requirement yields none rather than a partial release.
 */
#include "app/core/update/update_release.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

#include <cmath>
#include <limits>

namespace velmora::app {
namespace {

// A JSON number whose value is a whole number within 64 bits: 42 and 42.0 alike, never 42.5.
std::optional<std::int64_t> integerFromNumber(const QJsonValue& value) {
    // Whole numbers that fit are held as integers, exactly, even past 2^53.
    const QVariant held = value.toVariant();
    if (held.typeId() == QMetaType::LongLong) return held.toLongLong();
    // Otherwise the value is checked as a double: 42.0 passes as 42, 42.5 fails the trunc test,
    // and NaN or infinity fail isfinite.
    const double number = value.toDouble();
    constexpr double kTwoToThe63 = 9223372036854775808.0;
    if (!std::isfinite(number) || std::trunc(number) != number) return std::nullopt;
    // 2^63 is exact as a double while the largest int64 is not, so the upper test is >= 2^63;
    // -2^63 itself fits and is kept.
    if (number < -kTwoToThe63 || number >= kTwoToThe63) return std::nullopt;
    return static_cast<std::int64_t>(number);
}

std::optional<std::int64_t> buildFrom(const QJsonValue& value) {
    // The number 7 and the string "7" both give 7; booleans, null, arrays and objects are
    // rejected.
    if (value.isDouble()) return integerFromNumber(value);
    if (value.isString()) return parseDecimalInteger(value.toString());
    return std::nullopt;
}

// Only an address with exactly the scheme "https" (as written, not case-folded) and a host is
// opened later.
std::optional<QUrl> downloadUrlFrom(const QJsonValue& value) {
    if (!value.isString()) return std::nullopt;
    const QString text = value.toString();
    if (!text.startsWith(QLatin1String("https:"))) return std::nullopt;
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        return std::nullopt;
    }
    return url;
}

QString notesFrom(const QJsonObject& json, const QString& preferredLanguage) {
    const QJsonValue arabic = json.value(QLatin1String("notes_ar"));
    // The Arabic notes are used only when the tag starts with "ar" and "notes_ar" is a string;
    // otherwise "notes" is used, or empty text when it is missing or not a string.
    if (preferredLanguage.startsWith(QLatin1String("ar")) && arabic.isString()) {
        return arabic.toString();
    }
    const QJsonValue notes = json.value(QLatin1String("notes"));
    return notes.isString() ? notes.toString() : QString();
}

}  // namespace

std::optional<std::int64_t> parseDecimalInteger(QStringView text) {
    qsizetype at = 0;
    bool negative = false;
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-')) {
        negative = text[0] == u'-';
        at = 1;
    }
    // Empty text or a lone sign has no digits and is refused.
    if (at == text.size()) return std::nullopt;
    // Accumulate towards the negative side, which holds one more value than the positive.
    std::int64_t value = 0;
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    for (; at < text.size(); ++at) {
        const char16_t c = text[at].unicode();
        if (c < u'0' || c > u'9') return std::nullopt;
        const int digit = c - u'0';
        // This holds value * 10 - digit at or above the minimum without overflowing: for
        // "-9223372036854775808" the last step has value -922337203685477580 and digit 8, (kMin +
        // 8) / 10 equals that value, and the result is exactly kMin.
        if (value < (kMin + digit) / 10) return std::nullopt;
        value = value * 10 - digit;
    }
    if (negative) return value;
    // "9223372036854775808" accumulates to kMin, whose negation does not fit, so without a minus
    // sign it is refused.
    if (value == kMin) return std::nullopt;
    return -value;
}

std::optional<UpdateRelease> releaseFromJson(const QJsonObject& json,
                                             const ReleaseContext& context) {
    const QJsonValue version = json.value(QLatin1String("version"));
    if (!version.isString()) return std::nullopt;
    const auto build = buildFrom(json.value(QLatin1String("build")));
    if (!build) return std::nullopt;
    const auto downloadURL = downloadUrlFrom(json.value(QLatin1String("url")));
    if (!downloadURL) return std::nullopt;
    return UpdateRelease{version.toString(), *build, *downloadURL,
                         notesFrom(json, context.preferredLanguage)};
}

std::optional<UpdateRelease> releaseFromFeedBody(const QByteArray& body,
                                                 const ReleaseContext& context) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    return releaseFromJson(document.object(), context);
}

}  // namespace velmora::app
