// Figures for the native-messaging host, each next to its baseline in the same run:
// - one "get" from a cold start, median over many runs, next to `int main() {}` (goal: ≤ 4x);
// - "get" round trips on one open connection (goal: ≥ 50,000 per second);
// - a 256 MiB file sent in 1 MiB chunks on one connection: decoded throughput next to
//   `base64 -d` on the same data (goal: ≥ half), and the host's peak memory (goal: < 32 MiB);
// - with the app running (a stand-in owns its name on the session bus): "sendToApp" and
//   "openApp" next to "set", each answered on one connection, with the programs the host
//   started for them and what those cost (goal: none started, replies within 2x of "set").
// Everything happens in a private temporary home.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "child_process.h"
#include "extensions/native-host/base64.h"
#include "platform/notify_center.h"
#include "platform/sqlite_defaults_store.h"
#include "shared/app_group.h"
#include "shared/json.h"
#include "shared/send_queue.h"
#include "stand_in_app.h"

namespace velmora::bench {
namespace {

namespace fs = std::filesystem;
using nativehost::encodeBase64;
using testing::ChildProcess;

constexpr int kColdStartRuns = 400;
constexpr double kRoundTripSeconds = 3.0;
constexpr std::size_t kChunkBytes = 1024 * 1024;
constexpr std::size_t kFileBytes = 256 * kChunkBytes;
// Each request of the old road started a whole app: a few dozen show its cost.
constexpr int kHandoverRequests = 40;

constexpr char kGet[] = R"({"action":"get","key":"duskveil"})";
// A record of typical size, so that "get" reads and parses something real.
constexpr char kSet[] =
    R"({"action":"set","key":"duskveil","value":{"enabled":true,"engine":"smart","mode":"all",)"
    R"("brightness":100,"contrast":90,"sepia":10,"sites":["example.com","example.org"]}})";

struct Home {
    fs::path root;
    ChildProcess::Options process;
};

Home makeHome() {
    std::string pattern = (fs::temp_directory_path() / "velmora-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    Home home{pattern, {}};
    // Only the home's own variables: nothing of the caller's environment.
    home.process.environment.clean = true;
    const auto add = [&](const char* name, const fs::path& path) {
        fs::create_directories(path);
        home.process.environment.set.push_back(std::string(name) + "=" + path.string());
    };
    add("HOME", home.root);
    add("XDG_CONFIG_HOME", home.root / "config");
    add("XDG_CACHE_HOME", home.root / "cache");
    add("XDG_DATA_HOME", home.root / "data");
    add("XDG_DOWNLOAD_DIR", home.root / "Downloads");
    home.process.environment.set.push_back("PATH=/usr/bin:/bin");
    // No bus: nothing here posts, and the figures must not depend on one.
    return home;
}

double nowSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

const char* verdict(bool met) { return met ? "goal met" : "GOAL MISSED"; }

// Starts `program`, sends one "get" (nothing for the empty program), waits for the end.
double coldStart(const std::string& program, const Home& home, bool talk) {
    const double start = nowSeconds();
    ChildProcess child({program}, home.process);
    if (talk) {
        child.sendFramed(kGet);
        child.closeInput();
        if (!child.receiveFramed()) std::abort();
    } else {
        child.closeInput();
    }
    child.wait();
    return nowSeconds() - start;
}

void benchColdStart(const Home& home) {
    {
        ChildProcess host({VELMORA_HOST_PATH}, home.process);
        host.sendFramed(kSet);
        host.closeInput();
        if (host.receiveFramed() != R"({"ok":true})") std::abort();
    }
    // Warm the page cache for both, then alternate so that both see the same machine.
    for (int i = 0; i < 20; ++i) {
        coldStart(VELMORA_HOST_PATH, home, true);
        coldStart(VELMORA_EMPTY_PROGRAM_PATH, home, false);
    }
    std::vector<double> host;
    std::vector<double> empty;
    for (int i = 0; i < kColdStartRuns; ++i) {
        host.push_back(coldStart(VELMORA_HOST_PATH, home, true));
        empty.push_back(coldStart(VELMORA_EMPTY_PROGRAM_PATH, home, false));
    }
    const double ratio = median(host) / median(empty);
    std::printf(
        "cold start, one \"get\": host %.3f ms, empty C++ program %.3f ms (medians of %d)"
        "; ratio %.2fx (goal <= 4x: %s)\n",
        median(host) * 1e3, median(empty) * 1e3, kColdStartRuns, ratio, verdict(ratio <= 4));
}

// Round trips of "get" per second through `program` on one connection.
double roundTrips(const std::string& program, const Home& home) {
    ChildProcess child({program}, home.process);
    for (int i = 0; i < 1000; ++i) {
        child.sendFramed(kGet);
        child.receiveFramed();
    }
    long count = 0;
    const double start = nowSeconds();
    double elapsed = 0;
    do {
        for (int i = 0; i < 1000; ++i, ++count) {
            child.sendFramed(kGet);
            if (!child.receiveFramed()) std::abort();
        }
        elapsed = nowSeconds() - start;
    } while (elapsed < kRoundTripSeconds);
    return static_cast<double>(count) / elapsed;
}

void benchRoundTrips(const Home& home) {
    const double host = roundTrips(VELMORA_HOST_PATH, home);
    // cat sends each framed message straight back: the cost of the pipes alone.
    const double cat = roundTrips("cat", home);
    std::printf(
        "\"get\" round trips on one connection: %.0f per second (goal >= 50000: %s); "
        "cat echoing the same messages: %.0f per second\n",
        host, verdict(host >= 50000), cat);
}

// The file's bytes, made again from the same seed wherever they are needed.
class FileBytes {
  public:
    std::string next(std::size_t size) {
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i + 8 <= size; i += 8) {
            const std::uint64_t value = generator_();
            std::memcpy(bytes.data() + i, &value, 8);
        }
        return bytes;
    }

  private:
    std::mt19937_64 generator_{42};
};

void benchTransfer(const Home& home) {
    // base64 -d on the same data, from a file into a file.
    const fs::path encoded = home.root / "data.b64";
    {
        FileBytes bytes;
        std::FILE* out = std::fopen(encoded.c_str(), "w");
        constexpr std::size_t kBlock = 3 * kChunkBytes / 4;  // a multiple of 3
        for (std::size_t done = 0; done < kFileBytes; done += kBlock) {
            const std::string text = encodeBase64(bytes.next(std::min(kBlock, kFileBytes - done)));
            std::fwrite(text.data(), 1, text.size(), out);
        }
        std::fclose(out);
    }
    const fs::path decoded = home.root / "decoded.bin";
    double start = nowSeconds();
    {
        ChildProcess::Options files = home.process;
        files.inputFile = encoded.string();
        files.outputFile = decoded.string();
        ChildProcess base64({"base64", "-d"}, files);
        if (base64.wait() != 0) std::abort();
    }
    const double base64Seconds = nowSeconds() - start;
    const double base64Rate = static_cast<double>(kFileBytes) / base64Seconds / (1 << 20);
    fs::remove(encoded);
    fs::remove(decoded);

    // The messages are made before timing, so that only the host is measured.
    std::vector<std::string> chunks;
    FileBytes bytes;
    for (std::size_t done = 0; done < kFileBytes; done += kChunkBytes) {
        chunks.push_back(encodeBase64(bytes.next(kChunkBytes)));
    }
    ChildProcess host({VELMORA_HOST_PATH}, home.process);
    start = nowSeconds();
    host.sendFramed(R"({"action":"fileBegin","filename":"big.bin"})");
    const Json begun = parseJson(host.receiveFramed().value_or("")).value_or(Json());
    const std::string token = begun.value("token", "");
    for (const std::string& chunk : chunks) {
        // As a browser writes it, without first copying the chunk into a message here.
        host.sendFramedParts(
            {R"({"action":"fileChunk","token":")", token, R"(","data":")", chunk, "\"}"});
        if (host.receiveFramed() != R"({"ok":true})") std::abort();
    }
    host.sendFramed(R"({"action":"fileEnd","token":")" + token + "\"}");
    const Json ended = parseJson(host.receiveFramed().value_or("")).value_or(Json());
    const double hostSeconds = nowSeconds() - start;
    const double peakMiB = static_cast<double>(host.peakMemoryKiB()) / 1024;
    host.closeInput();
    host.wait();
    const double hostRate = static_cast<double>(kFileBytes) / hostSeconds / (1 << 20);
    const auto saved = fs::file_size(ended.value("path", std::string("/nonexistent")));
    if (saved != kFileBytes) std::abort();
    std::printf(
        "256 MiB in 1 MiB chunks: host %.0f MiB/s decoded, base64 -d %.0f MiB/s; "
        "ratio %.2f (goal >= 0.5: %s); host peak memory %.1f MiB (goal < 32: %s)\n",
        hostRate, base64Rate, hostRate / base64Rate, verdict(hostRate >= base64Rate / 2), peakMiB,
        verdict(peakMiB < 32));
}

// What the programs a host started cost: they are this process's children once the host is
// gone, since it is their subreaper.
struct Descendants {
    int count = 0;
    double cpuSeconds = 0;
    long peakKiB = 0;
};

Descendants reapDescendants() {
    Descendants found;
    rusage usage{};
    int status = 0;
    for (;;) {
        if (::wait4(-1, &status, 0, &usage) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        ++found.count;
        found.cpuSeconds +=
            static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
            static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        found.peakKiB = std::max(found.peakKiB, usage.ru_maxrss);
    }
    return found;
}

void benchHandover(const Home& home) {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!bus) {
        std::printf("app running: skipped, no session bus (scripts/bench provides one)\n");
        return;
    }
    if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) std::abort();
    testing::StandInApp app(true);
    if (!app.serving()) std::abort();
    ChildProcess::Options options = home.process;
    options.environment.set.push_back(std::string("DBUS_SESSION_BUS_ADDRESS=") + bus);
    // An app started on the old road must not need a display to hand over and exit.
    options.environment.set.push_back("QT_QPA_PLATFORM=offscreen");
    // The host's shared suite, opened here as the app opens it: between requests, and untimed,
    // the queue is drained as the running app drains it, so that every request meets the short
    // queue it would meet in use.
    ::setenv("XDG_CONFIG_HOME", (home.root / "config").c_str(), 1);
    const auto suite = platform::openDefaultsSuite(appGroupIdentifier());
    if (!suite) std::abort();
    SendQueue queue(*suite, platform::processNotifyCenter());

    struct Kind {
        const char* label;
        std::function<std::string(int)> message;
        std::vector<double> replies;
    } kinds[] = {
        // A value that differs each time, so that every "set" is a write, as every request is.
        {"\"set\"",
         [](int i) {
             return R"({"action":"set","key":"duskveil","value":{"enabled":true,"brightness":)" +
                    std::to_string(i) + "}}";
         },
         {}},
        {"\"sendToApp\" reminders",
         [](int) { return R"({"action":"sendToApp","target":"reminders","text":"r"})"; },
         {}},
        {"\"sendToApp\" notes",
         [](int) { return R"({"action":"sendToApp","target":"notes","text":"n"})"; },
         {}},
        {"\"openApp\"", [](int) { return R"({"action":"openApp","section":"vigilon"})"; }, {}},
    };
    {
        // One connection per kind, taken in turns, so that every kind meets the same disk and
        // the same load.
        std::vector<std::unique_ptr<ChildProcess>> hosts;
        for (std::size_t k = 0; k < std::size(kinds); ++k) {
            hosts.push_back(std::make_unique<ChildProcess>(
                std::vector<std::string>{VELMORA_HOST_PATH}, options));
        }
        for (int i = 0; i < kHandoverRequests; ++i) {
            for (std::size_t k = 0; k < std::size(kinds); ++k) {
                const std::string request = kinds[k].message(i);
                const double start = nowSeconds();
                hosts[k]->sendFramed(request);
                if (hosts[k]->receiveFramed() != R"({"ok":true})") std::abort();
                kinds[k].replies.push_back(nowSeconds() - start);
                queue.takeAll();
            }
        }
        for (auto& host : hosts) {
            host->closeInput();
            host->wait();
        }
    }
    const Descendants started = reapDescendants();

    const double set = median(kinds[0].replies);
    std::printf("app running, %d requests of each kind, median reply: \"set\" %.3f ms",
                kHandoverRequests, set * 1e3);
    bool fastEnough = true;
    for (std::size_t k = 1; k < std::size(kinds); ++k) {
        const double ratio = median(kinds[k].replies) / set;
        fastEnough = fastEnough && ratio <= 2;
        std::printf(", %s %.3f ms (%.2fx)", kinds[k].label, median(kinds[k].replies) * 1e3, ratio);
    }
    std::printf(" (goal <= 2x \"set\": %s)\n", verdict(fastEnough));
    std::printf(
        "app running, programs the host started for the %d requests for the app: %d, %.1f ms "
        "CPU each, peak %.1f MiB (goal none: %s)\n",
        kHandoverRequests * 3, started.count,
        started.count ? started.cpuSeconds * 1e3 / started.count : 0.0,
        static_cast<double>(started.peakKiB) / 1024, verdict(started.count == 0));
}

}  // namespace
}  // namespace velmora::bench

int main() {
    using namespace velmora::bench;
    ::signal(SIGPIPE, SIG_IGN);
    const Home home = makeHome();
    benchColdStart(home);
    benchRoundTrips(home);
    benchTransfer(home);
    benchHandover(home);
    std::error_code ignored;
    std::filesystem::remove_all(home.root, ignored);
    return 0;
}
