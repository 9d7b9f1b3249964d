// The host's real surroundings: the shared suite, the session bus, the desktop and syslog.
#pragma once

#include <optional>

#include "extensions/native-host/host_environment.h"
#include "extensions/native-host/linux_desktop.h"
#include "shared/send_queue.h"

namespace velmora::nativehost {

class SystemEnvironment final : public HostEnvironment {
  public:
    SharedStore& sharedStore() override;
    SendQueue& sendQueue() override;
    Desktop& desktop() override { return desktop_; }
    void logError(std::string_view line) override;

  private:
    std::optional<SendQueue> sendQueue_;
    LinuxDesktop desktop_;
};

}  // namespace velmora::nativehost
