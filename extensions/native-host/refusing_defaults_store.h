// A defaults store that keeps nothing and says so.
#pragma once

#include "platform/defaults_store.h"

namespace velmora::nativehost {

// Stands in for a suite that could not be opened. A helper lives for one browser connection,
// so a store private to it would answer "stored" for settings and requests that no other
// process ever sees; this one reads as empty and fails every write instead.
class RefusingDefaultsStore final : public platform::DefaultsStore {
  public:
    std::optional<platform::DefaultsValue> value(std::string_view key) override;
    bool setValue(std::string_view key, const platform::DefaultsValue& value) override;
    bool removeValue(std::string_view key) override;
    bool update(std::string_view key,
                const std::function<Change(const std::optional<platform::DefaultsValue>&)>& change)
        override;
};

}  // namespace velmora::nativehost
