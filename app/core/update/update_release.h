// One published release as the update feed describes it, and how a feed is read.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <cstdint>
#include <optional>

namespace velmora::app {

struct UpdateRelease {
    QString version;         // shown to the user
    std::int64_t build = 0;  // compared with the app's own build
    QUrl downloadURL;        // the page the user downloads from; always https with a host
    QString notes;           // possibly empty

    bool operator==(const UpdateRelease&) const = default;
};

// What reading a release depends on besides the feed itself.
struct ReleaseContext {
    // The user's first preferred language tag, such as "ar-EG".
    QString preferredLanguage;
};

// A decimal integer: an optional "+" or "-", then ASCII digits only, within 64 bits.
// None for anything else (empty, spaces, fractions, overflow).
std::optional<std::int64_t> parseDecimalInteger(QStringView text);

// The release the feed object names, or none when the feed is rejected: a required key missing
// or of the wrong type, a build that is not an integer, or a download address that is not https.
// The feed's "minimumSystemVersion" is ignored: it names the oldest release of the system the
// feed was first written for, and no Linux distribution's version can be compared with it (a
// feed saying "14.0" would otherwise turn every check on Debian 12 into a failure).
std::optional<UpdateRelease> releaseFromJson(const QJsonObject& json,
                                             const ReleaseContext& context);

// Reads a fetched feed body: JSON whose top level is an object, then releaseFromJson.
// None for a parse error, another top level, or a rejected feed.
std::optional<UpdateRelease> releaseFromFeedBody(const QByteArray& body,
                                                 const ReleaseContext& context);

}  // namespace velmora::app
