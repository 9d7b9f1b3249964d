/*
 * Builds a classic BPF seccomp program from SyscallFailure rules and installs it with prctl. A
 * call whose arch differs from kAuditArch is allowed. Otherwise the call number is loaded and the
 * rules are tested in order. The first matching rule returns SECCOMP_RET_ERRNO with its errno, and
 * a call matched by no rule is allowed.
 */
#include "syscall_failures.h"

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>

#include <cstddef>
#include <cstdint>

namespace velmora::testing {
namespace {

#if defined(__x86_64__)
constexpr std::uint32_t kAuditArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr std::uint32_t kAuditArch = AUDIT_ARCH_AARCH64;
#else
// Zero marks an unsupported architecture, and failSyscalls then installs nothing and returns
// false.
constexpr std::uint32_t kAuditArch = 0;
#endif

std::uint32_t failWith(int error) {
    // The errno fits in SECCOMP_RET_DATA, the low 16 bits. For example, error 5 returns
    // SECCOMP_RET_ERRNO | 5.
    return static_cast<std::uint32_t>(SECCOMP_RET_ERRNO | (error & SECCOMP_RET_DATA));
}

}  // namespace

bool failSyscalls(const std::vector<SyscallFailure>& failures) {
    if (kAuditArch == 0) return false;
    // Jump offsets count the instructions skipped after the jump. On a matching arch, the check
    // skips the allow that follows it.
    std::vector<sock_filter> program = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kAuditArch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
    };
    for (const SyscallFailure& failure : failures) {
        const auto call = static_cast<std::uint32_t>(failure.call);
        if (failure.onlyWhenArgumentSet < 0) {
            // On a match, execution falls through to the failing return. Otherwise it skips that
            // return and reaches the next rule's comparison.
            program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, call, 0, 1));
            program.push_back(BPF_STMT(BPF_RET | BPF_K, failWith(failure.error)));
            continue;
        }
        // The argument's low 32 bits (both architectures above are little-endian), as flags
        // are an unsigned int. Past the call's number both ways return, so the rules that
        // follow still find the number loaded.
        const auto argument =
            static_cast<std::uint32_t>(offsetof(seccomp_data, args) +
                                       8 * static_cast<std::size_t>(failure.onlyWhenArgumentSet));
        // A different call number skips all four instructions of this rule.
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, call, 0, 4));
        program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, argument));
        // A zero argument skips nothing and reaches the allow. A nonzero argument jumps over the
        // allow to the failure.
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0, 0, 1));
        program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
        program.push_back(BPF_STMT(BPF_RET | BPF_K, failWith(failure.error)));
    }
    // A call no rule matched is allowed.
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    // PR_SET_NO_NEW_PRIVS must be set first, or the kernel refuses the filter to a process without
    // CAP_SYS_ADMIN.
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

}  // namespace velmora::testing
