// Figures the kernel keeps of a process's memory, in kB.
#pragma once

#include <string>

namespace velmora::bench {

// A figure from /proc/<pid>/status, such as "VmRSS" (resident now) or "VmHWM" (its peak); 0 when
// it cannot be read.
long statusKilobytes(long pid, const std::string& field);

// Starts this process's VmHWM again from what it holds now, so that the next peak is what the
// work after this took.
void resetPeak();

}  // namespace velmora::bench
