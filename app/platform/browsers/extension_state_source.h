// Asking the browser whether the app's extension bundles are turned on.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace velmora::app {

// What the browser reports about one bundle.
struct ExtensionState {
    bool isEnabled = false;
    // The browser that holds the bundle, by its own name ("Chromium"); empty when it is in
    // none, or the source cannot tell.
    std::string browser;
};

class ExtensionStateSource {
  public:
    // Runs at most once, on any thread. None: the browser gave no state (with or without an
    // error). A source may also never answer; its caller decides how long to wait.
    using Completion = std::function<void(std::optional<ExtensionState> state)>;

    virtual ~ExtensionStateSource() = default;

    // The state of a content blocker. Must not block the calling thread.
    virtual void stateOfContentBlocker(const std::string& bundleIdentifier,
                                       Completion completion) = 0;
    // The state of a web extension. Must not block the calling thread.
    virtual void stateOfExtension(const std::string& bundleIdentifier, Completion completion) = 0;
};

// Every answer is "no state", so every bundle reads as unknown: for tests, and for where no
// browser is to be asked.
class NoStateExtensionStateSource final : public ExtensionStateSource {
  public:
    void stateOfContentBlocker(const std::string& bundleIdentifier, Completion completion) override;
    void stateOfExtension(const std::string& bundleIdentifier, Completion completion) override;
};

}  // namespace velmora::app
