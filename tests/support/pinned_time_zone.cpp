/*
 * Sets the process's local zone for the C library, through TZ and tzset, and for ICU's default
 * zone. The constructor saves both settings and the destructor restores them.
 */
#include "pinned_time_zone.h"

#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cstdlib>
#include <ctime>
#include <memory>

namespace velmora::testing {
namespace {

void setIcuDefault(const std::string& zoneId) {
    // adoptDefault takes ownership of the newly created zone.
    icu::TimeZone::adoptDefault(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zoneId)));
}

}  // namespace

PinnedTimeZone::PinnedTimeZone(const std::string& zoneId) {
    if (const char* tz = std::getenv("TZ")) previousTz_ = tz;
    // ICU's current default is saved separately because ICU does not reread TZ.
    const std::unique_ptr<icu::TimeZone> icuZone(icu::TimeZone::createDefault());
    icu::UnicodeString id;
    icuZone->getID(id);
    id.toUTF8String(previousIcuZone_);

    ::setenv("TZ", zoneId.c_str(), 1);
    ::tzset();
    setIcuDefault(zoneId);
}

PinnedTimeZone::~PinnedTimeZone() {
    // When TZ had no value before, it is unset rather than set empty, since an empty TZ names a
    // different zone.
    if (previousTz_) {
        ::setenv("TZ", previousTz_->c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
    setIcuDefault(previousIcuZone_);
}

}  // namespace velmora::testing
