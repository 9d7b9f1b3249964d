// Drives a send queue from its own process, so that tests can race several processes:
//   send_queue_tool enqueue <database> <tag> <count>   queues "<tag>-0" ... "<tag>-<count-1>"
//   send_queue_tool drain <database> <total>           takes requests until it has <total>,
//                                                      printing each text on its own line
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "platform/notify_center.h"
#include "platform/sqlite_defaults_store.h"
#include "shared/send_queue.h"
#include "silent_notify_center.h"

namespace {

using namespace velmora;
using velmora::testing::SilentNotifyCenter;

int enqueue(SendQueue& queue, const std::string& tag, int count) {
    for (int i = 0; i < count; ++i) {
        const SendRequest request{SendRequest::Target::reminders, tag + "-" + std::to_string(i), "",
                                  "", secondsSince2001Now()};
        // A store busy past its timeout refuses the write; a refused request was not queued,
        // so queueing it again cannot duplicate it.
        int attempts = 0;
        while (!queue.enqueue(request)) {
            if (++attempts == 20) {
                std::fprintf(stderr, "enqueue of %s failed\n", request.text.c_str());
                return 1;
            }
        }
    }
    return 0;
}

int drain(SendQueue& queue, int total) {
    // Only a guard against a hung test: it stops a drain that can never complete.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int taken = 0;
    while (taken < total) {
        const auto requests = queue.takeAll();
        for (const auto& request : requests) std::printf("%s\n", request.text.c_str());
        taken += static_cast<int>(requests.size());
        if (requests.empty()) {
            if (std::chrono::steady_clock::now() > giveUp) return 2;
            std::this_thread::yield();
        }
    }
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (!((mode == "enqueue" && argc == 5) || (mode == "drain" && argc == 4))) {
        std::fprintf(stderr,
                     "usage: %s enqueue <database> <tag> <count> | drain <database> <total>\n",
                     argv[0]);
        return 64;
    }
    auto defaults = platform::openDefaultsDatabase(argv[2]);
    if (!defaults) {
        std::fprintf(stderr, "cannot open %s\n", argv[2]);
        return 1;
    }
    SilentNotifyCenter notifyCenter;
    SendQueue queue(*defaults, notifyCenter);
    if (mode == "enqueue") return enqueue(queue, argv[3], std::atoi(argv[4]));
    return drain(queue, std::atoi(argv[3]));
}
