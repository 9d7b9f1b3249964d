// Turns what a user typed as a site into a bare host name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// Trims white space, lower-cases, adds "http://" when there is no "://", and takes the URL's
// host (percent-encoded as typed; an internationalised one in its ASCII "xn--" form, as
// browsers report it). Only a host with a dot, or "localhost", is accepted; one leading
// "www." is dropped. None for blank text, no URL, no host, a host without a dot, or a host
// that is empty once "www." is dropped. Scheme, user, port, path, query and fragment never
// survive.
std::optional<std::string> normalizedHost(std::string_view typed);

}  // namespace velmora
