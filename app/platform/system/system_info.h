// What the app asks of the running system: its version and the user's language.
#pragma once

#include <QString>

#include <compare>
#include <cstdint>
#include <optional>

namespace velmora::app {

// A system version as major.minor; the patch level is never compared.
struct SystemVersion {
    std::int64_t major = 0;
    std::int64_t minor = 0;

    auto operator<=>(const SystemVersion&) const = default;
};

class SystemInfo {
  public:
    virtual ~SystemInfo() = default;
    // The running system's version; none when it cannot be told.
    virtual std::optional<SystemVersion> systemVersion() const = 0;
    // The user's first preferred language as a tag such as "ar-EG"; empty when unknown.
    virtual QString preferredLanguage() const = 0;
};

// The distribution's VERSION_ID from os-release(5), read as major.minor, and the first of the
// system locale's interface languages.
class LinuxSystemInfo final : public SystemInfo {
  public:
    // The files are tried in order, as os-release(5) asks.
    explicit LinuxSystemInfo(QString osReleasePath = QStringLiteral("/etc/os-release"),
                             QString fallbackPath = QStringLiteral("/usr/lib/os-release"));

    std::optional<SystemVersion> systemVersion() const override;
    QString preferredLanguage() const override;

  private:
    QString osReleasePath_;
    QString fallbackPath_;
};

// The VERSION_ID of os-release text, read as major.minor ("22.04" is 22.4, "12" is 12.0).
// None when the key is missing or its value does not begin with a number.
std::optional<SystemVersion> versionFromOsRelease(const QString& text);

}  // namespace velmora::app
