/*
 * Reads kilobyte memory figures from /proc status text and resets the peak the kernel tracks for
 * this process.
 */
#include "process_status.h"

#include <fstream>

namespace velmora::bench {

long statusKilobytes(long pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // Matches the "field:" prefix only at the line start; stol skips the spaces after the
        // colon and stops before " kB".
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    }
    return 0;
}

void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace velmora::bench
