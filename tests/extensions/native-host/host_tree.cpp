/*
 * Builds the private tree that host_tree.h lays out and reads back what the fake programs record.
 * Each fake is a shell script that writes its own name and its arguments, NUL-separated, to a
 * fresh file in the records folder. reapStartedPrograms first waits for every child of the test
 * process, then turns each finished record into a StartedProgram and deletes it. The constructor
 * is reached only through the two static accessors, so each kind of tree is built once, on first
 * use.
 */
#include "host_tree.h"

#include <sys/prctl.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "temporary_home.h"

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;

void writeRecordingScript(const fs::path& path, const std::string& records) {
    fs::create_directories(path.parent_path());
    std::ofstream script(path);
    // The record is written under a .tmp name and renamed only when whole, so a reader never sees
    // half a record. mktemp keeps apart the records of programs that run at the same time.
    script << "#!/bin/sh\nPATH=/usr/bin:/bin\n"
           << "f=$(mktemp '" << records << "/record.XXXXXX.tmp') || exit 1\n"
           << "printf '%s\\0' \"$(basename \"$0\")\" \"$@\" > \"$f\"\n"
           << "mv \"$f\" \"${f%.tmp}\"\n";
    script.close();
    fs::permissions(path, fs::perms::owner_all);
}

// Empty pieces between separators are kept, so an empty argument survives, but none is added after
// a final NUL: "a\0\0" gives "a" and "".
std::vector<std::string> splitAtNul(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find('\0', start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

}  // namespace

HostTree& HostTree::shared() {
    static HostTree tree(true);
    return tree;
}

HostTree& HostTree::withoutApp() {
    static HostTree tree(false);
    return tree;
}

HostTree::HostTree(bool withApp) {
    // Detached programs are reparented to the nearest subreaper, which is now this process, so
    // waitpid can collect them; otherwise they could still be running when the records are read.
    if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) throw std::runtime_error("no subreaper");
    const fs::path root = makeTemporaryFolder(withApp ? "host-tree" : "host-tree-without-app");
    records_ = (root / "records").string();
    fs::create_directories(records_);
    const fs::path copy = root / "libexec" / "velmora" / "reelsweep";
    fs::create_directories(copy.parent_path());
    fs::copy_file(VELMORA_TEST_HOST_EXECUTABLE, copy);
    executable_ = copy.string();
    // Without the app, bin/velmora is never written, while the opener fake is always present.
    if (withApp) writeRecordingScript(root / "bin" / "velmora", records_);
    fakes_ = (root / "fakes").string();
    writeRecordingScript(fs::path(fakes_) / "xdg-open", records_);
    emptyFolder_ = (root / "empty").string();
    fs::create_directories(emptyFolder_);
}

HostProcess::Options HostTree::options(HostProcess::Options more) const {
    // The fakes come first, so xdg-open resolves to the recording script while ordinary tools
    // still come from the system folders.
    more.environment["PATH"] = fakes_ + ":/usr/bin:/bin";
    return more;
}

HostProcess::Options HostTree::optionsWithoutOpener(HostProcess::Options more) const {
    // The empty folder is the whole PATH, so no xdg-open, or any other program, can be found by
    // name.
    more.environment["PATH"] = emptyFolder_;
    return more;
}

std::vector<StartedProgram> HostTree::reapStartedPrograms() {
    // Loops until waitpid fails for want of children; a failure with EINTR just retries.
    while (::waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
    }
    std::vector<StartedProgram> started;
    for (const auto& entry : fs::directory_iterator(records_)) {
        // A .tmp file is a record still being written.
        if (entry.path().extension() == ".tmp") continue;
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string content((std::istreambuf_iterator<char>(file)), {});
        auto parts = splitAtNul(content);
        fs::remove(entry.path());
        if (parts.empty()) continue;
        StartedProgram program{parts.front(), {parts.begin() + 1, parts.end()}};
        started.push_back(std::move(program));
    }
    return started;
}

}  // namespace velmora::testing
