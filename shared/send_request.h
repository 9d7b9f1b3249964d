// One hand-over from an extension to the app: text for a reminder, a note or an event.
#pragma once

#include <string>
#include <tuple>

#include "shared/raw_enum.h"
#include "shared/record_fields.h"
#include "shared/record_hash.h"

namespace velmora {

inline constexpr double kSecondsFrom1970To2001 = 978307200;

// Seconds since 2001-01-01 00:00:00 UTC, with a fraction: the form of SendRequest::createdAt.
double secondsSince2001Now();

// Strict decoding; "createdAt" is seconds since 2001 as a JSON number (not the milliseconds
// since 1970 of the settings records).
struct SendRequest {
    enum class Target { reminders, notes, calendar };

    Target target = Target::reminders;
    std::string text;
    std::string title;
    std::string url;
    double createdAt = 0;  // seconds since 2001-01-01 UTC

    static constexpr auto fields() {
        using S = SendRequest;
        return std::tuple{field("target", &S::target), field("text", &S::text),
                          field("title", &S::title), field("url", &S::url),
                          field("createdAt", &S::createdAt)};
    }
    bool operator==(const SendRequest&) const = default;
};

template <>
struct EnumCases<SendRequest::Target> {
    static constexpr EnumCaseTable<SendRequest::Target, 3> cases{{
        {SendRequest::Target::reminders, "reminders"},
        {SendRequest::Target::notes, "notes"},
        {SendRequest::Target::calendar, "calendar"},
    }};
};

}  // namespace velmora

VELMORA_RECORD_HASH(velmora::SendRequest);
