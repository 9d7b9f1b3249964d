#include "app/platform/workspace/workspace.h"

#include "platform/spawn.h"

namespace velmora::app {

bool XdgWorkspace::open(const QUrl& url) {
    if (!url.isValid()) return false;
    // "--" is not understood by xdg-open; a URL that starts with "-" cannot come from a valid
    // QUrl with a scheme, which is all we pass.
    if (url.scheme().isEmpty()) return false;
    return platform::spawnDetached({"xdg-open", url.toString(QUrl::FullyEncoded).toStdString()});
}

}  // namespace velmora::app
