// Runs a program in which some system calls fail with a chosen error, as a disk or a file
// system that refuses them would, to reach failures that a real disk almost never shows:
//
//   velmora_failing_calls ftruncate=EIO [call=ERROR ...] -- program [arguments ...]
//
// The filter is inherited across exec, so it holds for the program only. Exits with
// kNoFilterStatus (before running anything) when the kernel takes no system call filter here,
// so that a test can skip; with 2 on a wrong command line.
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "failing_calls.h"

namespace {

#if defined(__x86_64__)
constexpr std::uint32_t kAuditArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr std::uint32_t kAuditArch = AUDIT_ARCH_AARCH64;
#else
constexpr std::uint32_t kAuditArch = 0;
#endif

struct Named {
    std::string_view name;
    int value;
};

// The calls and errors the tests ask for; more can join as tests need them.
constexpr Named kCalls[] = {
    {"ftruncate", __NR_ftruncate},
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

bool installFilter(const std::vector<std::pair<int, int>>& failures) {
    if (kAuditArch == 0) return false;
    std::vector<sock_filter> program = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kAuditArch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
    };
    for (const auto& [call, error] : failures) {
        program.push_back(
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(call), 0, 1));
        program.push_back(
            BPF_STMT(BPF_RET | BPF_K,
                     static_cast<std::uint32_t>(SECCOMP_RET_ERRNO | (error & SECCOMP_RET_DATA))));
    }
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::pair<int, int>> failures;
    int at = 1;
    for (; at < argc && std::string_view(argv[at]) != "--"; ++at) {
        const std::string_view rule = argv[at];
        const auto equals = rule.find('=');
        const int call = lookUp(kCalls, rule.substr(0, equals));
        const int error =
            equals == std::string_view::npos ? -1 : lookUp(kErrors, rule.substr(equals + 1));
        if (call < 0 || error < 0) {
            std::fprintf(stderr, "velmora_failing_calls: unknown rule %s\n", argv[at]);
            return 2;
        }
        failures.emplace_back(call, error);
    }
    if (at + 1 >= argc) {
        std::fprintf(stderr,
                     "usage: velmora_failing_calls call=ERROR ... -- program [arguments]\n");
        return 2;
    }
    if (!installFilter(failures)) return velmora::testing::kNoFilterStatus;
    ::execv(argv[at + 1], argv + at + 1);
    std::fprintf(stderr, "velmora_failing_calls: %s: %s\n", argv[at + 1], std::strerror(errno));
    return 127;
}
