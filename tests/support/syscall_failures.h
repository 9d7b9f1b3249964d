// Makes chosen system calls fail with chosen errors in this process and every program it runs
// from now on, as a disk or a file system that refuses them would, to reach failures that a real
// one almost never shows.
#pragma once

#include <vector>

namespace velmora::testing {

struct SyscallFailure {
    long call;  // a system call number, __NR_...
    int error;  // the errno it fails with
    // At 0 to 5, the call fails only where that argument is not zero and works otherwise: a
    // renameat2 with flags (argument 4) fails while a plain rename made through the same call
    // still works.
    int onlyWhenArgumentSet = -1;
};

// Installs the filter; false when the kernel takes no system call filter here. It cannot be
// taken back, and it is inherited across fork and exec.
bool failSyscalls(const std::vector<SyscallFailure>& failures);

}  // namespace velmora::testing
