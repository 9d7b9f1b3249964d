// Enumerations with string raw values: one table per enumeration gives raw values, parsing
// and the list of cases.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace velmora {

template <class E, std::size_t N>
using EnumCaseTable = std::array<std::pair<E, std::string_view>, N>;

// Specialise per enumeration, cases in declaration order (the order editors offer them in):
//   template <> struct EnumCases<Foo::Mode> {
//       static constexpr EnumCaseTable<Foo::Mode, 2> cases{{{Foo::Mode::all, "all"}, ...}};
//   };
template <class E>
struct EnumCases;

template <class E>
concept RawValueEnum = std::is_enum_v<E> && requires {
    EnumCases<E>::cases;
};

template <RawValueEnum E>
constexpr std::string_view rawValue(E value) {
    for (const auto& [candidate, raw] : EnumCases<E>::cases) {
        if (candidate == value) return raw;
    }
    return {};
}

// Exact, case-sensitive match; anything else gives none.
template <RawValueEnum E>
constexpr std::optional<E> parseRawValue(std::string_view text) {
    for (const auto& [candidate, raw] : EnumCases<E>::cases) {
        if (raw == text) return candidate;
    }
    return std::nullopt;
}

template <RawValueEnum E>
constexpr auto allCases() {
    constexpr auto& table = EnumCases<E>::cases;
    std::array<E, table.size()> result{};
    for (std::size_t i = 0; i < table.size(); ++i) result[i] = table[i].first;
    return result;
}

}  // namespace velmora
