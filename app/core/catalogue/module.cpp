/*
 * Keeps each tool's fixed identity (display title, symbol name, tint and browser extension) in a
 * table indexed directly by the enum value. Each tool's sidebar group comes from its position in
 * declaration order. Every lookup is plain array indexing, so the table's rows must line up with
 * kAllModules, and a compile-time check enforces that. modules() builds a group's list by
 * filtering kAllModules through category().
 */
#include "app/core/catalogue/module.h"

#include <cstddef>

namespace velmora {
namespace {

// One row per tool. Several tools may share an extension: fullPageScreenshot and savePage share
// one, and so do drawerly and tabSuspender.
struct ModuleIdentity {
    Module module;
    std::string_view title;
    std::string_view symbol;
    SystemTint tint;
    VelmoraExtension extension;
};

// Row i must describe kAllModules[i], and the count must equal the number of enum cases.
constexpr std::array<ModuleIdentity, 21> kIdentities{{
    {Module::duskveil, "Duskveil", "moon.fill", SystemTint::indigo, VelmoraExtension::duskveil},
    {Module::sinistrel, "Sinistrel", "text.alignright", SystemTint::teal,
     VelmoraExtension::sinistrel},
    {Module::crumbgate, "Hide Cookie Banners", "hand.raised.fill", SystemTint::brown,
     VelmoraExtension::crumbgate},
    {Module::reelsweep, "Reelsweep", "play.rectangle.fill", SystemTint::red,
     VelmoraExtension::reelsweep},
    {Module::veilpick, "Veilpick", "eye.slash.fill", SystemTint::gray, VelmoraExtension::veilpick},
    {Module::loupella, "Image Zoom", "plus.magnifyingglass", SystemTint::green,
     VelmoraExtension::loupella},
    {Module::fullPageScreenshot, "Full-Page Screenshot", "camera.viewfinder", SystemTint::cyan,
     VelmoraExtension::foliosnap},
    {Module::savePage, "Save Page as File", "doc.richtext", SystemTint::blue,
     VelmoraExtension::foliosnap},
    {Module::annotations, "Highlights & Notes", "highlighter", SystemTint::yellow,
     VelmoraExtension::annotations},
    {Module::relaypost, "Send to Desktop Apps", "square.and.arrow.up.fill", SystemTint::blue,
     VelmoraExtension::relaypost},
    {Module::drawerly, "Drawerly", "tray.full.fill", SystemTint::orange,
     VelmoraExtension::drawerly},
    {Module::tabSuspender, "Tab Suspender", "moon.zzz.fill", SystemTint::purple,
     VelmoraExtension::drawerly},
    {Module::lassoly, "Lassoly", "link", SystemTint::mint, VelmoraExtension::lassoly},
    {Module::metronel, "Metronel", "arrow.clockwise", SystemTint::green,
     VelmoraExtension::metronel},
    {Module::snippets, "Text Snippets", "text.bubble.fill", SystemTint::pink,
     VelmoraExtension::snippets},
    {Module::stillhour, "Stillhour", "target", SystemTint::red, VelmoraExtension::stillhour},
    {Module::converter, "Instant Converter", "arrow.left.arrow.right", SystemTint::orange,
     VelmoraExtension::converter},
    {Module::vigilon, "Vigilon", "bell.badge.fill", SystemTint::pink, VelmoraExtension::vigilon},
    {Module::pryward, "Pryward", "lock.open.fill", SystemTint::teal, VelmoraExtension::pryward},
    {Module::hueprobe, "Hueprobe", "eyedropper.halffull", SystemTint::purple,
     VelmoraExtension::hueprobe},
    {Module::quillrun, "Quillrun", "chevron.left.forwardslash.chevron.right", SystemTint::gray,
     VelmoraExtension::quillrun},
}};

// Compares every row with kAllModules at compile time. Adding or reordering a tool without moving
// its row therefore fails the build instead of giving a tool another's title.
constexpr bool identitiesFollowCaseOrder() {
    for (std::size_t i = 0; i < kIdentities.size(); ++i) {
        if (kIdentities[i].module != kAllModules[i]) return false;
    }
    return true;
}
static_assert(identitiesFollowCaseOrder());

// No bounds check. Only a valid Module may be passed, and the index assumes the enum's values run
// from 0 in the table's order.
const ModuleIdentity& identity(Module module) {
    return kIdentities[static_cast<std::size_t>(module)];
}

}  // namespace

std::string_view title(Module module) { return identity(module).title; }
std::string_view symbol(Module module) { return identity(module).symbol; }
SystemTint tint(Module module) { return identity(module).tint; }
VelmoraExtension velmoraExtension(Module module) { return identity(module).extension; }

// Groups are cut at fixed positions: 0–5 reading, 6–9 capture, 10–13 tabs, 14–18 productivity and
// 19–20 creators. For example, savePage at position 7 falls into capture. Adding or moving a tool
// means moving these limits too.
ModuleCategory category(Module module) {
    const auto position = static_cast<std::size_t>(module);
    if (position <= 5) return ModuleCategory::reading;
    if (position <= 9) return ModuleCategory::capture;
    if (position <= 13) return ModuleCategory::tabs;
    if (position <= 18) return ModuleCategory::productivity;
    return ModuleCategory::creators;
}

std::string_view title(ModuleCategory category) {
    switch (category) {
        case ModuleCategory::reading:
            return "Reading & Viewing";
        case ModuleCategory::capture:
            return "Capture & Save";
        case ModuleCategory::tabs:
            return "Tabs & Links";
        case ModuleCategory::productivity:
            return "Productivity";
        case ModuleCategory::creators:
            return "Designers & Developers";
    }
    // Reached only for a value outside the enum, and then it returns an empty view.
    return {};
}

// Scans every tool on each call, so the result keeps kAllModules order and is empty when no tool
// belongs to the group.
std::vector<Module> modules(ModuleCategory group) {
    std::vector<Module> result;
    for (Module module : kAllModules) {
        if (category(module) == group) result.push_back(module);
    }
    return result;
}

}  // namespace velmora
