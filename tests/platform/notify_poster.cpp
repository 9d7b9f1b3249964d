// Test helper: posts notices through its own centre, as a helper process of the app would.
// Usage: notify_poster post NAME...            posts each name once, in order
//        notify_poster observe-then-post NAME  observes NAME, then posts it (for the no-bus runs)
#include <string>

#include "platform/notify_center.h"

using namespace velmora::platform;

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const std::string mode = argv[1];
    if (mode == "post") {
        for (int i = 2; i < argc; ++i) processNotifyCenter().post(argv[i]);
        return 0;
    }
    if (mode == "observe-then-post") {
        auto center = makeDBusNotifyCenter();
        auto registration = center->observe(
            argv[2], [](std::function<void()> task) { task(); }, [] {});
        center->post(argv[2]);
        return registration ? 0 : 3;
    }
    return 2;
}
