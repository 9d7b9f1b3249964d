// A running system for tests, whose language the test sets.
#pragma once

#include <QString>

#include "app/platform/system/system_info.h"

namespace velmora::testing {

class FakeSystemInfo final : public app::SystemInfo {
  public:
    QString preferredLanguage() const override { return language; }

    QString language = QStringLiteral("en-US");
};

}  // namespace velmora::testing
