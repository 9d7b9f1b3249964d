/*
 * Picks the address the update feed is fetched from: a string stored under the override key is
 * used only when acceptedFeedOverride allows it, otherwise the built-in address, and
 * withCacheBuster then stamps a time query onto it.
 */
#include "app/core/update/update_feed_address.h"

#include <QHostAddress>
#include <QString>

#include <string>
#include <variant>

#include "platform/defaults_store.h"

namespace velmora::app {
namespace {

bool isLoopbackHost(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

}  // namespace

QUrl builtInFeedUrl() {
    return QUrl(QStringLiteral("https://velmora.quornest.com/velmora-appcast.json"));
}

std::optional<QUrl> acceptedFeedOverride(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
    if (url.scheme() == QLatin1String("https")) return url;
    if (url.scheme() == QLatin1String("http") && isLoopbackHost(url.host())) return url;
    return std::nullopt;
}

QUrl feedUrlFrom(platform::DefaultsStore& defaults) {
    const auto stored = defaults.value(kAppcastUrlKey);
    if (stored) {
        // A stored value that is not a string falls back to the built-in address, as does a
        // refused one.
        if (const auto* text = std::get_if<std::string>(&*stored)) {
            if (auto url = acceptedFeedOverride(QString::fromStdString(*text))) return *url;
        }
    }
    return builtInFeedUrl();
}

QUrl withCacheBuster(const QUrl& feed, std::int64_t secondsSince1970) {
    QUrl url = feed;
    url.setQuery(QStringLiteral("t=") + QString::number(secondsSince1970));
    // Any query the override carried is replaced, not extended.
    return url.isValid() ? url : feed;
}

}  // namespace velmora::app
