// Test helper: records how it was started. Usage: spawn_recorder OUTPUT [ARGUMENT...]
// Writes NUL-separated fields into OUTPUT (through a temporary file and a rename):
// stdin, stdout, stderr, open descriptors above 2, parent pid, session leader, then the
// arguments after OUTPUT.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

std::string describe(int fd) {
    struct stat info {
    }, null{};
    if (fstat(fd, &info) != 0) return "closed";
    if (stat("/dev/null", &null) == 0 && S_ISCHR(info.st_mode) && info.st_rdev == null.st_rdev) {
        return "null";
    }
    return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    // Before anything here opens a descriptor of its own.
    std::string openFds;
    for (int fd = 3; fd < 4096; ++fd) {
        if (fcntl(fd, F_GETFD) != -1) openFds += std::to_string(fd) + ",";
    }
    std::string record;
    const auto add = [&](const std::string& field) { record += field + '\0'; };
    add(describe(STDIN_FILENO));
    add(describe(STDOUT_FILENO));
    add(describe(STDERR_FILENO));
    add(openFds);
    add(std::to_string(getppid()));
    add(getsid(0) == getpid() ? "leader" : "member");
    for (int i = 2; i < argc; ++i) add(argv[i]);

    const std::string output = argv[1];
    const std::string temporary = output + ".part";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return 3;
    const bool written = std::fwrite(record.data(), 1, record.size(), file) == record.size();
    if (std::fclose(file) != 0 || !written) return 3;
    return std::rename(temporary.c_str(), output.c_str()) == 0 ? 0 : 3;
}
