// The host's real surroundings: the shared suite, the session bus, the desktop and syslog.
#pragma once

#include <optional>

#include "extensions/native-host/host_environment.h"
#include "extensions/native-host/linux_desktop.h"
#include "extensions/native-host/refusing_defaults_store.h"
#include "shared/send_queue.h"
#include "shared/shared_store.h"

namespace velmora::nativehost {

// Where the shared suite cannot be opened, settings and requests are refused rather than kept
// in this process, where nobody else would see them.
class SystemEnvironment final : public HostEnvironment {
  public:
    SharedStore& sharedStore() override;
    SendQueue& sendQueue() override;
    Desktop& desktop() override { return desktop_; }
    void logError(std::string_view line) override;

  private:
    platform::DefaultsStore& defaults();

    std::optional<SendQueue> sendQueue_;
    std::optional<SharedStore> refusingSharedStore_;
    RefusingDefaultsStore refusingDefaults_;
    LinuxDesktop desktop_;
};

}  // namespace velmora::nativehost
