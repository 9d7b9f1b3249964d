// The nineteen browser-extension bundles of the app.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>

#include "shared/raw_enum.h"

namespace velmora {

// In case order; the raw value is the suffix of the bundle identifier.
enum class VelmoraExtension {
    duskveil,
    crumbgate,
    foliosnap,
    drawerly,
    loupella,
    quillrun,
    snippets,
    sinistrel,
    pryward,
    hueprobe,
    stillhour,
    annotations,
    veilpick,
    reelsweep,
    relaypost,
    metronel,
    lassoly,
    converter,
    vigilon,
};

template <>
struct EnumCases<VelmoraExtension> {
    static constexpr EnumCaseTable<VelmoraExtension, 19> cases{{
        {VelmoraExtension::duskveil, "Duskveil"},   {VelmoraExtension::crumbgate, "Crumbgate"},
        {VelmoraExtension::foliosnap, "Foliosnap"}, {VelmoraExtension::drawerly, "Drawerly"},
        {VelmoraExtension::loupella, "Loupella"},   {VelmoraExtension::quillrun, "Quillrun"},
        {VelmoraExtension::snippets, "Snippets"},   {VelmoraExtension::sinistrel, "Sinistrel"},
        {VelmoraExtension::pryward, "Pryward"},     {VelmoraExtension::hueprobe, "Hueprobe"},
        {VelmoraExtension::stillhour, "Stillhour"}, {VelmoraExtension::annotations, "Annotations"},
        {VelmoraExtension::veilpick, "Veilpick"},   {VelmoraExtension::reelsweep, "Reelsweep"},
        {VelmoraExtension::relaypost, "Relaypost"}, {VelmoraExtension::metronel, "Metronel"},
        {VelmoraExtension::lassoly, "Lassoly"},     {VelmoraExtension::converter, "Converter"},
        {VelmoraExtension::vigilon, "Vigilon"},
    }};
};

inline constexpr std::array<VelmoraExtension, 19> kAllVelmoraExtensions =
    allCases<VelmoraExtension>();

inline constexpr std::string_view kBundleIdentifierPrefix = "com.quornest.velmora.";

// "com.quornest.velmora." followed by the raw value.
std::string bundleIdentifier(VelmoraExtension extension);

// Only `crumbgate` is a content blocker; every other bundle is a web extension.
constexpr bool isContentBlocker(VelmoraExtension extension) {
    return extension == VelmoraExtension::crumbgate;
}

// The display title: an English text that is also its translation key.
std::string_view title(VelmoraExtension extension);

// Every bundle's display title, by its bundle identifier.
std::map<std::string, std::string> titlesByBundleIdentifier();

// The symbol of the first tool the extension implements, or "puzzlepiece.extension".
std::string_view symbol(VelmoraExtension extension);

}  // namespace velmora
