// Asking the content blocker to rebuild its rule list after the app changed its allow-list.
#pragma once

#include <string>
#include <string_view>

namespace velmora::app {

// The bundle identifier of the app's own content blocker; the catalogue checks that it is the
// one its content-blocker bundle has.
inline constexpr std::string_view kContentBlockerIdentifier = "com.quornest.velmora.Crumbgate";

class ContentBlockerReloader {
  public:
    virtual ~ContentBlockerReloader() = default;

    // Asks the content blocker with this bundle identifier to rebuild its rules. Nothing waits
    // for it and its outcome is ignored: a failure leaves the browser with the rules it had.
    virtual void reloadContentBlocker(std::string_view identifier) = 0;
};

// Runs the content blocker's executable detached, without arguments, so that it writes its
// generated list again. Only the app's own content blocker, kContentBlockerIdentifier, is
// known; other identifiers start nothing.
class CrumbgateReloader final : public ContentBlockerReloader {
  public:
    // `executable` is the program to run; by default defaultExecutable().
    explicit CrumbgateReloader(std::string executable = defaultExecutable());

    void reloadContentBlocker(std::string_view identifier) override;

    // "../libexec/velmora/crumbgate" beside the folder of this process's own executable (found
    // through /proc/self/exe, never argv[0] or the environment); empty when that cannot be read.
    static std::string defaultExecutable();

  private:
    std::string executable_;
};

// The app's reloader, made on first use.
ContentBlockerReloader& processContentBlockerReloader();

}  // namespace velmora::app
