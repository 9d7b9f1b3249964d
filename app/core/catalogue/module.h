// The catalogue of the twenty-one tools the app presents, in five sidebar groups.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "app/core/catalogue/velmora_extension.h"
#include "shared/raw_enum.h"

namespace velmora {

// In declaration order, which is also the order of the tools within each group.
enum class Module {
    duskveil,
    sinistrel,
    crumbgate,
    reelsweep,
    veilpick,
    loupella,
    fullPageScreenshot,
    savePage,
    annotations,
    relaypost,
    drawerly,
    tabSuspender,
    lassoly,
    metronel,
    snippets,
    stillhour,
    converter,
    vigilon,
    pryward,
    hueprobe,
    quillrun,
};

// The raw value equals the case name; it is also the tool's word in the app's URL.
template <>
struct EnumCases<Module> {
    static constexpr EnumCaseTable<Module, 21> cases{{
        {Module::duskveil, "duskveil"},
        {Module::sinistrel, "sinistrel"},
        {Module::crumbgate, "crumbgate"},
        {Module::reelsweep, "reelsweep"},
        {Module::veilpick, "veilpick"},
        {Module::loupella, "loupella"},
        {Module::fullPageScreenshot, "fullPageScreenshot"},
        {Module::savePage, "savePage"},
        {Module::annotations, "annotations"},
        {Module::relaypost, "relaypost"},
        {Module::drawerly, "drawerly"},
        {Module::tabSuspender, "tabSuspender"},
        {Module::lassoly, "lassoly"},
        {Module::metronel, "metronel"},
        {Module::snippets, "snippets"},
        {Module::stillhour, "stillhour"},
        {Module::converter, "converter"},
        {Module::vigilon, "vigilon"},
        {Module::pryward, "pryward"},
        {Module::hueprobe, "hueprobe"},
        {Module::quillrun, "quillrun"},
    }};
};

inline constexpr std::array<Module, 21> kAllModules = allCases<Module>();

// The sidebar groups, in the order of the sidebar's sections.
enum class ModuleCategory { reading, capture, tabs, productivity, creators };

inline constexpr std::array<ModuleCategory, 5> kAllModuleCategories = {
    ModuleCategory::reading, ModuleCategory::capture, ModuleCategory::tabs,
    ModuleCategory::productivity, ModuleCategory::creators};

// The standard system colours a tool's icon is tinted with; the interface picks the shades.
enum class SystemTint {
    red,
    orange,
    yellow,
    green,
    mint,
    teal,
    cyan,
    blue,
    indigo,
    purple,
    pink,
    brown,
    gray
};

// Display texts are English texts that are also their translation keys.
std::string_view title(Module module);
std::string_view summary(Module module);
std::string_view privacyNote(Module module);
// The three "How to use" steps, in order.
const std::array<std::string_view, 3>& howTo(Module module);
// A symbol image name.
std::string_view symbol(Module module);
SystemTint tint(Module module);
VelmoraExtension velmoraExtension(Module module);
ModuleCategory category(Module module);

// The section header of a group.
std::string_view title(ModuleCategory category);
// The tools of a group, in `kAllModules` order.
std::vector<Module> modules(ModuleCategory category);

}  // namespace velmora
