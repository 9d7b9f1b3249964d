// The desktop of a Linux session: xdg-open, the app (running, or next to this helper), the file
// manager.
#pragma once

#include <string>

#include "extensions/native-host/app_bus.h"
#include "extensions/native-host/desktop.h"

namespace velmora::nativehost {

// Every program is started detached, with an argument vector and without a shell, and never
// waited on.
class LinuxDesktop final : public Desktop {
  public:
    // Runs `xdg-open <url>`.
    bool openUrl(const std::string& url) override;
    // Hands `url` to the app running on the session bus; when none answers, runs the app found
    // relative to this executable with `url` as its argument.
    bool openInApp(const std::string& url) override;
    // Activates the app running on the session bus (with `activates`) or leaves it be; when
    // none runs or answers, runs the app found relative to this executable, with
    // "--background" unless `activates`.
    void launchApp(bool activates) override;
    // Asks the file manager over the session bus; else opens the file's folder with xdg-open,
    // when that is an existing folder (never the file itself, nor anything else).
    void revealFile(const std::string& path) override;

  private:
    AppBus appBus_;
};

// The app executable that belongs to this helper: "../../bin/velmora" from the folder of the
// running executable (/proc/self/exe). Empty when that cannot be read.
std::string appExecutablePath();

}  // namespace velmora::nativehost
