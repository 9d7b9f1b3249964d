/*
 * Reads the system clock as fractional seconds since 1970, then scales that to milliseconds or
 * subtracts kSecondsFrom1970To2001 to count from 2001.
 */
#include "shared/clock.h"

#include <chrono>

#include "shared/send_request.h"

namespace velmora {
namespace {

double secondsSince1970Now() {
    using Seconds = std::chrono::duration<double>;
    return std::chrono::duration_cast<Seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

double millisecondsSince1970Now() { return secondsSince1970Now() * 1000.0; }

double secondsSince2001Now() { return secondsSince1970Now() - kSecondsFrom1970To2001; }

}  // namespace velmora
