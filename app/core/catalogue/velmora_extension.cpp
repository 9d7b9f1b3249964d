/*
 * Maps each extension case to its bundle identifier, display title and symbol, with compile-time
 * checks that tie the tables to the enum. `bundleIdentifier` joins the shared prefix and the
 * case's raw value. `title` indexes `kExtensionTitles` by the enum's integer value, which is sound
 * only because a `static_assert` checks that the table follows the case order.
 * `titlesByBundleIdentifier` combines the two for every case. `symbol` borrows the symbol of the
 * first module that implements the extension.
 */
#include "app/core/catalogue/velmora_extension.h"

#include <cstddef>
#include <utility>

#include "app/core/catalogue/module.h"
#include "app/platform/content_blocker/content_blocker_reloader.h"

namespace velmora {
namespace {

// The extension titles are a table of their own: a few differ from every tool's title.
constexpr std::array<std::pair<VelmoraExtension, std::string_view>, 19> kExtensionTitles{{
    {VelmoraExtension::duskveil, "Duskveil"},
    {VelmoraExtension::crumbgate, "Crumbgate"},
    {VelmoraExtension::foliosnap, "Foliosnap"},
    {VelmoraExtension::drawerly, "Drawerly"},
    {VelmoraExtension::loupella, "Image Zoom"},
    {VelmoraExtension::quillrun, "Quillrun"},
    {VelmoraExtension::snippets, "Text Snippets"},
    {VelmoraExtension::sinistrel, "Sinistrel"},
    {VelmoraExtension::pryward, "Pryward"},
    {VelmoraExtension::hueprobe, "Hueprobe"},
    {VelmoraExtension::stillhour, "Stillhour"},
    {VelmoraExtension::annotations, "Highlights & Notes"},
    {VelmoraExtension::veilpick, "Veilpick"},
    {VelmoraExtension::reelsweep, "Reelsweep"},
    {VelmoraExtension::relaypost, "Send to Desktop Apps"},
    {VelmoraExtension::metronel, "Metronel"},
    {VelmoraExtension::lassoly, "Lassoly"},
    {VelmoraExtension::converter, "Instant Converter"},
    {VelmoraExtension::vigilon, "Vigilon"},
}};

// Checks that row i of the title table holds the i-th case of `kAllVelmoraExtensions`. Moving or
// swapping a row makes this false, and the `static_assert` below then stops the build.
constexpr bool titlesFollowCaseOrder() {
    for (std::size_t i = 0; i < kExtensionTitles.size(); ++i) {
        if (kExtensionTitles[i].first != kAllVelmoraExtensions[i]) return false;
    }
    return true;
}
static_assert(titlesFollowCaseOrder());

// The reloader below the catalogue knows the content blocker by its identifier alone.
static_assert(app::kContentBlockerIdentifier.starts_with(kBundleIdentifierPrefix) &&
              app::kContentBlockerIdentifier.substr(kBundleIdentifierPrefix.size()) ==
                  rawValue(VelmoraExtension::crumbgate));

}  // namespace

std::string bundleIdentifier(VelmoraExtension extension) {
    // For `crumbgate` this equals `app::kContentBlockerIdentifier`, as the assert above checks.
    return std::string(kBundleIdentifierPrefix).append(rawValue(extension));
}

std::string_view title(VelmoraExtension extension) {
    // The enum's integer value is its row in `kExtensionTitles`; the case-order assert above
    // guarantees this.
    return kExtensionTitles[static_cast<std::size_t>(extension)].second;
}

std::map<std::string, std::string> titlesByBundleIdentifier() {
    std::map<std::string, std::string> titles;
    for (const VelmoraExtension extension : kAllVelmoraExtensions) {
        // The `string_view` title is copied into the map as a `std::string`.
        titles.emplace(bundleIdentifier(extension), title(extension));
    }
    return titles;
}

std::string_view symbol(VelmoraExtension extension) {
    // Modules are scanned in `kAllModules` order, so when several modules map to the same
    // extension, the first one's symbol wins. An extension with no module gets the generic symbol
    // below.
    for (Module module : kAllModules) {
        if (velmoraExtension(module) == extension) return symbol(module);
    }
    return "puzzlepiece.extension";
}

}  // namespace velmora
