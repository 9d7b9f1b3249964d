// Programs run under velmora_failing_calls (failing_calls.cpp), in which some system calls
// fail with a chosen error.
#pragma once

namespace velmora::testing {

// The launcher's exit status when the kernel takes no system call filter here.
inline constexpr int kNoFilterStatus = 125;

}  // namespace velmora::testing
