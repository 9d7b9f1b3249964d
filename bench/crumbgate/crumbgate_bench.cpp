// crumbgate on a generated 50,000-rule list (about 10 MB) next to python3 loading and dumping
// the same file with its json module, in the same run. Goal: crumbgate takes at most half of
// python's time. Also shows the cost of the document tree that crumbgate avoids.
//
// crumbgate finds its list next to itself, so a copy of it runs from a temporary tree with
// its own share/velmora; HOME and the XDG folders point into that tree as well.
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
#include <string>
#include <vector>

#include "extensions/content-blocker/rule_list_compactor.h"
#include "shared/json.h"
#include "shared/settings_key.h"
#include "shared/shared_store.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRules = 50000;
constexpr int kRounds = 9;

// Rules shaped like real cookie-banner lists: a domain-scoped trigger and a selector.
// Written as it is made: a child's peak memory counts this process's peak at the time of the
// spawn, so the list is only held in memory once the timed runs are over.
void writeRuleList(const fs::path& path) {
    std::ofstream file(path, std::ios::binary);
    file << "[\n";
    for (int i = 0; i < kRules; ++i) {
        const std::string n = std::to_string(i);
        std::string list = "  {\"trigger\": {\"url-filter\": \".*\", \"if-domain\": [\"*site" + n +
                           ".example\", \"*cdn" + n + ".example\"]},";
        list += " \"action\": {\"type\": \"css-display-none\", \"selector\": \"#cookie-banner-" +
                n + ", .consent-" + n + " > [data-consent=\\\"" + n + "\\\"]\"}}";
        list += i + 1 < kRules ? ",\n" : "\n";
        file << list;
    }
    file << "]\n";
}

std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

struct Run {
    double seconds = 0;
    long peakKilobytes = 0;
    int status = -1;
};

// Runs argv with standard output into `outputPath` and waits for it.
Run run(const std::vector<std::string>& argv, const std::string& outputPath) {
    std::vector<char*> args;
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // posix_spawn, not fork: a forked child would count this process's memory as its peak.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const auto start = Clock::now();
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    Run result;
    int status = 0;
    rusage usage{};
    if (spawned == 0 && wait4(pid, &status, 0, &usage) == pid) {
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.peakKilobytes = usage.ru_maxrss;
    }
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return result;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <class F>
double medianSecondsOf(F&& work) {
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        const auto start = Clock::now();
        work();
        times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    return median(times);
}

}  // namespace

int main() {
    std::string base = (fs::temp_directory_path() / "crumbgate-bench-XXXXXX").string();
    if (!mkdtemp(base.data())) return 1;
    const fs::path tree = base;
    fs::create_directories(tree / "libexec/velmora");
    fs::create_directories(tree / "share/velmora");
    fs::create_directories(tree / "home/.config");
    fs::create_directories(tree / "home/.cache");
    const fs::path crumbgate = tree / "libexec/velmora/crumbgate";
    fs::copy_file(VELMORA_CRUMBGATE_PATH, crumbgate);
    const fs::path list = tree / "share/velmora/blockerList.json";
    writeRuleList(list);

    setenv("HOME", (tree / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (tree / "home/.config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (tree / "home/.cache").c_str(), 1);
    // A few allowed sites, so that the allow-list rule is built too.
    velmora::SharedStore::shared().save(
        R"({"allowlist":["https://www.Example.com/path","news.example.org","intranet"]})",
        velmora::SettingsKey::cookies);

    const std::vector<std::string> crumbgateCommand{crumbgate.string()};
    const std::vector<std::string> pythonCommand{
        "python3", "-c",
        "import json,sys\n"
        "d=json.load(open(sys.argv[1],encoding='utf-8'))\n"
        "sys.stdout.write(json.dumps(d,separators=(',',':')))",
        list.string()};
    const std::string crumbgateOut = (tree / "crumbgate.out").string();
    const std::string pythonOut = (tree / "python.out").string();

    // One unmeasured run each, which also checks that both work on this list.
    if (run(crumbgateCommand, crumbgateOut).status != 0 ||
        run(pythonCommand, pythonOut).status != 0) {
        std::fprintf(stderr, "a command failed; tree kept in %s\n", base.c_str());
        return 1;
    }

    std::vector<double> crumbgateTimes, pythonTimes;
    long crumbgatePeak = 0, pythonPeak = 0;
    for (int round = 0; round < kRounds; ++round) {
        const Run c = run(crumbgateCommand, crumbgateOut);
        const Run p = run(pythonCommand, pythonOut);
        crumbgateTimes.push_back(c.seconds);
        pythonTimes.push_back(p.seconds);
        crumbgatePeak = std::max(crumbgatePeak, c.peakKilobytes);
        pythonPeak = std::max(pythonPeak, p.peakKilobytes);
    }
    const double crumbgateMedian = median(crumbgateTimes);
    const double pythonMedian = median(pythonTimes);

    const auto printed = velmora::parseJson(readFile(crumbgateOut));
    if (!printed || !printed->is_array() || printed->size() != kRules + 1) {
        std::fprintf(stderr, "crumbgate printed something else than the rules plus one\n");
        return 1;
    }

    // In process: the stream that crumbgate uses against a document tree of the same list.
    const std::string listText = readFile(list);
    const double streamed = medianSecondsOf([&] {
        auto compact = velmora::content_blocker::compactRuleList(listText);
        if (!compact) std::abort();
    });
    const double tree_ = medianSecondsOf([&] {
        auto parsed = velmora::parseJson(listText);
        if (!parsed || !velmora::dumpJson(*parsed)) std::abort();
    });

    std::printf("rule list: %d rules, %.1f MB\n", kRules, listText.size() / 1e6);
    std::printf("crumbgate (median of %d): %7.1f ms, peak %ld MB\n", kRounds, crumbgateMedian * 1e3,
                crumbgatePeak / 1024);
    std::printf("python3 json.load + json.dumps (median of %d): %7.1f ms, peak %ld MB\n", kRounds,
                pythonMedian * 1e3, pythonPeak / 1024);
    std::printf("ratio crumbgate / python3: %.2f (goal: at most 0.50) %s\n",
                crumbgateMedian / pythonMedian,
                crumbgateMedian <= 0.5 * pythonMedian ? "met" : "NOT MET");
    std::printf("in process: streamed compaction %.1f ms, parseJson + dumpJson %.1f ms\n",
                streamed * 1e3, tree_ * 1e3);

    fs::remove_all(tree);
    return 0;
}
