// What the host asks of the desktop: opening addresses, starting the app, showing files.
#pragma once

#include <string>

namespace velmora::nativehost {

class Desktop {
  public:
    virtual ~Desktop() = default;

    // Hands `url` to the user's default handler. False when that could not be started.
    virtual bool openUrl(const std::string& url) = 0;

    // Starts the app that belongs to this helper on `url`, one of its own addresses; an app
    // already running takes the address over. False when there is no such app or it could not
    // be started.
    virtual bool openInApp(const std::string& url) = 0;

    // Starts the app, or reaches the one already running, bringing it to the front only with
    // `activates`. The outcome is not observed.
    virtual void launchApp(bool activates) = 0;

    // Shows the file at the absolute `path` in the file manager, or at least its folder. The
    // outcome is not observed.
    virtual void revealFile(const std::string& path) = 0;
};

}  // namespace velmora::nativehost
