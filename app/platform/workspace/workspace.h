// Opening addresses with the user's default handlers.
#pragma once

#include <QUrl>

namespace velmora::app {

class Workspace {
  public:
    virtual ~Workspace() = default;
    // Hands `url` to the desktop's default handler, detached. False when it could not start.
    virtual bool open(const QUrl& url) = 0;
};

// Opens addresses with xdg-open, started detached with an argument vector (no shell).
class XdgWorkspace final : public Workspace {
  public:
    bool open(const QUrl& url) override;
};

}  // namespace velmora::app
