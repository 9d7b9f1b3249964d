#include "app/platform/system/system_info.h"

#include <QFile>
#include <QLocale>
#include <QStringList>

#include <utility>

namespace velmora::app {
namespace {

// Digits only: the value is the distribution's own, never signed.
std::optional<std::int64_t> plainNumber(const QString& text) {
    if (text.isEmpty() || text.size() > 18) return std::nullopt;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    }
    return text.toLongLong();
}

// Shell-style quoting as os-release(5) allows it: one pair of quotes around the value.
QString unquoted(QString value) {
    if (value.size() >= 2 &&
        (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
        value.back() == value.front()) {
        value = value.mid(1, value.size() - 2);
    }
    return value;
}

std::optional<QString> readSmallFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // The file is a few hundred bytes; a bound keeps a strange one from costing memory.
    return QString::fromUtf8(file.read(64 * 1024));
}

}  // namespace

std::optional<SystemVersion> versionFromOsRelease(const QString& text) {
    std::optional<QString> versionId;
    const QLatin1String key("VERSION_ID=");
    // Later assignments win, as they would in a shell.
    for (const QString& rawLine : text.split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        if (line.startsWith(key)) versionId = unquoted(line.mid(key.size()).trimmed());
    }
    if (!versionId) return std::nullopt;
    const QStringList parts = versionId->split(QLatin1Char('.'));
    const auto major = plainNumber(parts.value(0));
    if (!major) return std::nullopt;
    return SystemVersion{*major, plainNumber(parts.value(1)).value_or(0)};
}

LinuxSystemInfo::LinuxSystemInfo(QString osReleasePath, QString fallbackPath)
    : osReleasePath_(std::move(osReleasePath)), fallbackPath_(std::move(fallbackPath)) {}

std::optional<SystemVersion> LinuxSystemInfo::systemVersion() const {
    auto text = readSmallFile(osReleasePath_);
    if (!text) text = readSmallFile(fallbackPath_);
    if (!text) return std::nullopt;
    return versionFromOsRelease(*text);
}

QString LinuxSystemInfo::preferredLanguage() const {
    return QLocale::system().uiLanguages().value(0);
}

}  // namespace velmora::app
