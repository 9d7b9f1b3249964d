// The composition root: the system's stand-in for every interface the app's models and views
// run on, owned for as long as the app runs.
#pragma once

#include <memory>

#include "app/core/app_model/app_environment.h"

namespace velmora::app {

class BrowserIntegration;

// The system's stand-ins, owned for as long as this object lives.
class SystemAppEnvironment {
  public:
    SystemAppEnvironment();
    ~SystemAppEnvironment();
    SystemAppEnvironment(const SystemAppEnvironment&) = delete;
    SystemAppEnvironment& operator=(const SystemAppEnvironment&) = delete;

    const AppEnvironment& environment() const { return environment_; }
    // Opens the browsers on the extensions found by the environment's state source.
    BrowserIntegration& browser();

  private:
    struct Owned;
    std::unique_ptr<Owned> owned_;
    AppEnvironment environment_;
};

}  // namespace velmora::app
