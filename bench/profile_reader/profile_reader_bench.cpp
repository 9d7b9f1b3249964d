// The browsers' profiles as the app reads them, on generated files of the size long-used
// browsers write:
// - one 5 MB Chromium Preferences read through BrowserProfiles (changed before every read, so
//   that it is read again), next to python3's json.load of the same file timed inside python;
//   goal: at most half of python's time;
// - a refresh of the nineteen states over three 5 MB profiles (two Chromium, one Firefox),
//   after the browsers rewrote all three; goal: under 100 ms of CPU;
// - the peak memory of a process that reads a 60 MiB extensions.json, next to the same process
//   with no profile at all; goal: under 250 MiB.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "app/platform/browsers/browser_profiles.h"
#include "app/platform/browsers/profile_extension_state_source.h"
#include "large_profiles.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using velmora::app::BrowserExtensionIds;
using velmora::app::BrowserProfileRoots;
using velmora::app::BrowserProfiles;
using velmora::app::ExtensionIdentifierTable;
using velmora::app::ProfileExtensionStateSource;
using velmora::testing::HeldExtension;

namespace {

constexpr std::size_t kProfileBytes = 5'000'000;
constexpr std::size_t kLargeBytes = 60u << 20;
constexpr int kRounds = 15;

const char* const kBundles[] = {"Duskveil",  "Crumbgate",   "Foliosnap", "Drawerly",  "Loupella",
                                "Quillrun",  "Snippets",    "Sinistrel", "Pryward",   "Hueprobe",
                                "Stillhour", "Annotations", "Veilpick",  "Reelsweep", "Relaypost",
                                "Metronel",  "Lassoly",     "Converter", "Vigilon"};

// The nineteen bundles with made-up IDs in both families.
ExtensionIdentifierTable nineteenBundles(const std::vector<std::string>& chromiumIds) {
    ExtensionIdentifierTable table;
    for (int i = 0; i < 19; ++i) {
        table[std::string("com.quornest.velmora.") + kBundles[i]] =
            BrowserExtensionIds{chromiumIds[i], std::string(kBundles[i]) + "@velmora.quornest.com"};
    }
    return table;
}

// Twelve of ours, every third one off, among eighteen others: thirty extensions.
std::vector<HeldExtension> heldExtensions(const std::vector<std::string>& ours,
                                          const std::vector<std::string>& others) {
    std::vector<HeldExtension> held;
    for (int i = 0; i < 12; ++i) held.push_back({ours[i], i % 3 != 0});
    for (const auto& id : others) held.push_back({id, true});
    std::sort(held.begin(), held.end(), [](auto& a, auto& b) { return a.id < b.id; });
    return held;
}

void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

template <class Write>
void writeWith(const fs::path& path, Write write) {
    fs::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    write(file);
}

// A browser rewriting its file: a new modification time, as the rename of a new file gives.
void touch(const fs::path& path) {
    static long tick = 0;
    const timespec times[2] = {{0, UTIME_OMIT}, {1'800'000'000 + ++tick, 0}};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
}

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

BrowserProfileRoots rootsIn(const fs::path& home) {
    return {(home / ".config").string(),
            {(home / ".config/mozilla/firefox").string(), (home / ".mozilla/firefox").string()}};
}

const char kLocalState[] =
    R"({"profile":{"info_cache":{"Default":{"name":"Person 1"},"Profile 1":{"name":"Work"}}}})";
const char kProfilesIni[] =
    "[Profile0]\nName=default-esr\nIsRelative=1\nPath=abcd1234.default-esr\n";

// python3's own timing of json.load on `path`, median of kRounds, in seconds.
double pythonSeconds(const fs::path& path) {
    const std::string command =
        "python3 -c 'import json,sys,time\n"
        "t=[]\n"
        "for _ in range(" +
        std::to_string(kRounds) +
        "):\n"
        " s=time.perf_counter(); json.load(open(sys.argv[1],encoding=\"utf-8\")); "
        "t.append(time.perf_counter()-s)\n"
        "print(sorted(t)[len(t)//2])' '" +
        path.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    double seconds = -1;
    if (std::fscanf(pipe, "%lf", &seconds) != 1) seconds = -1;
    pclose(pipe);
    return seconds;
}

// The child's side of the memory figure: the nineteen states from the profiles in `home`.
int readStatesOnce(const char* home) {
    BrowserProfiles profiles(rootsIn(home), [](const std::string&) {});
    ProfileExtensionStateSource source(profiles,
                                       nineteenBundles(velmora::testing::madeUpChromiumIds(19, 1)));
    int held = 0;
    for (const char* bundle : kBundles) {
        const auto state = source.stateNow(std::string("com.quornest.velmora.") + bundle);
        held += state && state->isEnabled;
    }
    // How many are on, for the parent to check the reading.
    return held;
}

// Peak resident memory of this program run as readStatesOnce() on `home`, in KiB; -1 unless
// it found `expectedOn` extensions on.
long peakOfReading(const std::string& self, const fs::path& home, int expectedOn) {
    std::vector<std::string> argv{self, "--read-states", home.string()};
    std::vector<char*> args;
    for (auto& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn, not fork: a forked child would count this process's memory as its peak.
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, args.data(), environ) != 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != expectedOn) {
        return -1;
    }
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--read-states") return readStatesOnce(argv[2]);

    std::string base = (fs::temp_directory_path() / "profile-reader-bench-XXXXXX").string();
    if (!mkdtemp(base.data())) return 1;
    const fs::path tree = base;
    const std::vector<std::string> ours = velmora::testing::madeUpChromiumIds(19, 1);
    const std::vector<std::string> others = velmora::testing::madeUpChromiumIds(18, 2);
    const ExtensionIdentifierTable table = nineteenBundles(ours);
    const auto held = heldExtensions(ours, others);
    std::vector<HeldExtension> addons;
    for (int i = 0; i < 12; ++i) {
        addons.push_back({std::string(kBundles[i]) + "@velmora.quornest.com", i % 3 != 0});
    }

    // Peak memory with a 60 MiB extensions.json, next to the same process with no profile.
    // First, while this process is small: a child's peak counts this process's at the spawn.
    {
        const fs::path large = tree / "large";
        const fs::path empty = tree / "empty";
        fs::create_directories(empty);
        writeFile(large / ".mozilla/firefox/profiles.ini", kProfilesIni);
        writeWith(large / ".mozilla/firefox/abcd1234.default-esr/extensions.json",
                  [&](std::ostream& out) {
                      velmora::testing::writeLargeFirefoxExtensions(out, addons, kLargeBytes);
                  });
        const std::string self = fs::read_symlink("/proc/self/exe").string();
        const long peak = peakOfReading(self, large, 8);
        const long baseline = peakOfReading(self, empty, 0);
        std::printf("peak memory reading the states from a %.1f MiB extensions.json:\n",
                    fs::file_size(large / ".mozilla/firefox/abcd1234.default-esr/extensions.json") /
                        1048576.0);
        std::printf("  %ld MiB; with no profile %ld MiB (goal: under 250 MiB) %s\n", peak / 1024,
                    baseline / 1024, peak >= 0 && peak < 250 * 1024 ? "met" : "NOT MET");
    }

    // Three 5 MB profiles: Chromium's two and one of Firefox.
    const fs::path home = tree / "home";
    const fs::path chromium = home / ".config/chromium";
    const fs::path firefox = home / ".config/mozilla/firefox";
    writeFile(chromium / "Local State", kLocalState);
    const std::vector<fs::path> profileFiles{chromium / "Default/Preferences",
                                             chromium / "Profile 1/Preferences",
                                             firefox / "abcd1234.default-esr/extensions.json"};
    for (int i = 0; i < 2; ++i) {
        writeWith(profileFiles[i], [&](std::ostream& out) {
            velmora::testing::writeLargeChromiumPreferences(out, held, kProfileBytes);
        });
    }
    writeFile(firefox / "profiles.ini", kProfilesIni);
    writeWith(profileFiles[2], [&](std::ostream& out) {
        velmora::testing::writeLargeFirefoxExtensions(out, addons, kProfileBytes);
    });

    // One Preferences, read alone: a home with only Chromium's default profile.
    const fs::path single = tree / "single";
    writeFile(single / ".config/chromium/Local State",
              R"({"profile":{"info_cache":{"Default":{}}}})");
    fs::create_directories(single / ".config/chromium/Default");
    fs::copy_file(profileFiles[0], single / ".config/chromium/Default/Preferences");
    const fs::path singleFile = single / ".config/chromium/Default/Preferences";
    {
        BrowserProfiles profiles(rootsIn(single), [](const std::string&) {});
        profiles.keepEntriesOf(table);
        const BrowserExtensionIds duskveil{ours[1], ""};
        std::vector<double> times;
        for (int round = 0; round < kRounds; ++round) {
            touch(singleFile);
            const auto start = Clock::now();
            const auto found = profiles.find(duskveil);
            times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
            if (found.sightings.size() != 1 || !found.sightings[0].enabled) {
                std::fprintf(stderr, "the 5 MB Preferences read wrong\n");
                return 1;
            }
        }
        const double ours_ = median(times);
        const double python = pythonSeconds(singleFile);
        std::printf("one Preferences of %.1f MB, 30 extensions (median of %d):\n",
                    fs::file_size(singleFile) / 1e6, kRounds);
        std::printf("  BrowserProfiles::find, file changed: %7.2f ms\n", ours_ * 1e3);
        std::printf("  python3 json.load:                   %7.2f ms\n", python * 1e3);
        std::printf("  ratio to python3: %.2f (goal: at most 0.50) %s\n", ours_ / python,
                    ours_ <= 0.5 * python ? "met" : "NOT MET");
    }

    // The whole refresh, as the app's window asks for it after the browsers wrote their files.
    {
        BrowserProfiles profiles(rootsIn(home), [](const std::string&) {});
        ProfileExtensionStateSource source(profiles, table);
        std::vector<double> cpu, wall;
        int enabled = 0;
        for (int round = 0; round < kRounds; ++round) {
            for (const auto& file : profileFiles) touch(file);
            const double cpuStart = cpuSeconds();
            const auto start = Clock::now();
            enabled = 0;
            for (const char* bundle : kBundles) {
                std::promise<bool> answered;
                source.stateOfExtension(
                    std::string("com.quornest.velmora.") + bundle,
                    [&](auto state) { answered.set_value(state && state->isEnabled); });
                enabled += answered.get_future().get();
            }
            wall.push_back(std::chrono::duration<double>(Clock::now() - start).count());
            cpu.push_back(cpuSeconds() - cpuStart);
        }
        const double cpuMedian = median(cpu);
        std::printf("refresh of 19 states over 3 profiles of 5 MB, all rewritten (median of %d):\n",
                    kRounds);
        std::printf("  CPU %.1f ms, wall %.1f ms, %d on (goal: under 100 ms CPU) %s\n",
                    cpuMedian * 1e3, median(wall) * 1e3, enabled,
                    cpuMedian < 0.1 ? "met" : "NOT MET");
        if (enabled != 8) {
            std::fprintf(stderr, "expected 8 of the 19 on, read %d\n", enabled);
            return 1;
        }
    }

    fs::remove_all(tree);
    return 0;
}
