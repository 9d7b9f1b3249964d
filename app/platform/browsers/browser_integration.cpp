#include "app/platform/browsers/browser_integration.h"

namespace velmora::app {

void LinuxBrowserIntegration::showExtensionSettings(const std::string&) {}

}  // namespace velmora::app
