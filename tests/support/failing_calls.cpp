// Runs a program in which some system calls fail with a chosen error, as a disk or a file
// system that refuses them would, to reach failures that a real disk almost never shows:
//
//   velmora_failing_calls ftruncate=EIO [call=ERROR ...] -- program [arguments ...]
//
// The filter is inherited across exec, so it holds for the program only. Exits with
// kNoFilterStatus (before running anything) when the kernel takes no system call filter here,
// so that a test can skip; with 2 on a wrong command line.
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "failing_calls.h"
#include "syscall_failures.h"

namespace {

// A call this architecture does not have: nothing can make it, so there is nothing to fail.
constexpr int kNotOnThisMachine = -2;

struct Named {
    std::string_view name;
    int value;
};

// The calls and errors the tests ask for; more can join as tests need them.
constexpr Named kCalls[] = {
    {"ftruncate", __NR_ftruncate},
#ifdef __NR_renameat
    {"renameat", __NR_renameat},
#else
    {"renameat", kNotOnThisMachine},
#endif
    {"renameat2", __NR_renameat2},
};
constexpr Named kErrors[] = {
    {"EIO", EIO},
    {"EROFS", EROFS},
};

int lookUp(const auto& table, std::string_view name) {
    for (const Named& entry : table) {
        if (entry.name == name) return entry.value;
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<velmora::testing::SyscallFailure> failures;
    int at = 1;
    for (; at < argc && std::string_view(argv[at]) != "--"; ++at) {
        const std::string_view rule = argv[at];
        const auto equals = rule.find('=');
        const int call = lookUp(kCalls, rule.substr(0, equals));
        const int error =
            equals == std::string_view::npos ? -1 : lookUp(kErrors, rule.substr(equals + 1));
        if ((call < 0 && call != kNotOnThisMachine) || error < 0) {
            std::fprintf(stderr, "velmora_failing_calls: unknown rule %s\n", argv[at]);
            return 2;
        }
        if (call != kNotOnThisMachine) failures.push_back({call, error});
    }
    if (at + 1 >= argc) {
        std::fprintf(stderr,
                     "usage: velmora_failing_calls call=ERROR ... -- program [arguments]\n");
        return 2;
    }
    if (!velmora::testing::failSyscalls(failures)) return velmora::testing::kNoFilterStatus;
    ::execv(argv[at + 1], argv + at + 1);
    std::fprintf(stderr, "velmora_failing_calls: %s: %s\n", argv[at + 1], std::strerror(errno));
    return 127;
}
