// What the app asks of the running system: the user's language.
#pragma once

#include <QString>

namespace velmora::app {

class SystemInfo {
  public:
    virtual ~SystemInfo() = default;
    // The user's first preferred language as a tag such as "ar-EG"; empty when unknown.
    virtual QString preferredLanguage() const = 0;
};

// The first of the system locale's interface languages.
class LinuxSystemInfo final : public SystemInfo {
  public:
    QString preferredLanguage() const override;
};

}  // namespace velmora::app
