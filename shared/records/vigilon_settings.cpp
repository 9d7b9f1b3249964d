/*
 * Builds a new watched page stamped with the current time, and picks the name a page is shown
 * under.
 */
#include "shared/records/vigilon_settings.h"

#include <utility>

#include "shared/clock.h"

namespace velmora {

Vigilon Vigilon::withUrl(std::string url) {
    Vigilon page;
    page.url = std::move(url);
    page.createdAt = millisecondsSince1970Now();
    return page;
}

std::string Vigilon::displayName() const {
    if (!label.empty()) return label;
    if (!title.empty()) return title;
    return url;
}

}  // namespace velmora
