// Runs part of a test in a time zone of its own choosing, whatever the machine's zone is, so
// that the test means the same everywhere: CI runs in UTC, where the local date and the UTC
// date never differ.
#pragma once

#include <optional>
#include <string>

namespace velmora::testing {

// For its lifetime, the process's local zone is `zoneId` (IANA) for every reader of it: the C
// library and Qt (TZ, read again through tzset()), and ICU's default zone, which ICU reads
// once and keeps. The zone before is put back when it ends. Not for use while other threads
// read the local time.
class PinnedTimeZone {
  public:
    explicit PinnedTimeZone(const std::string& zoneId);
    ~PinnedTimeZone();
    PinnedTimeZone(const PinnedTimeZone&) = delete;
    PinnedTimeZone& operator=(const PinnedTimeZone&) = delete;

  private:
    std::optional<std::string> previousTz_;
    std::string previousIcuZone_;
};

}  // namespace velmora::testing
