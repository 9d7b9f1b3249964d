// A running system for tests, whose version and language the test sets.
#pragma once

#include <QString>

#include <optional>

#include "app/platform/system/system_info.h"

namespace velmora::testing {

class FakeSystemInfo final : public app::SystemInfo {
  public:
    std::optional<app::SystemVersion> systemVersion() const override { return version; }
    QString preferredLanguage() const override { return language; }

    std::optional<app::SystemVersion> version = app::SystemVersion{12, 0};
    QString language = QStringLiteral("en-US");
};

}  // namespace velmora::testing
