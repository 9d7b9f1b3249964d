// Hashing of element records over all their fields in declaration order.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "shared/raw_enum.h"
#include "shared/record_fields.h"

namespace velmora {

namespace hash_detail {

// Mixes `value` into `seed` with a fixed odd constant and two shifts of the running seed, so the
// result depends on the order of the calls: two records with the same values in swapped fields
// hash differently.
inline void combine(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

template <class V>
std::size_t hashValue(const V& value);

template <class V>
std::size_t hashValue(const V& value) {
    // A record starts from 0 and folds in each member in `fields()` order; the field names are
    // ignored, so only the values count.
    if constexpr (FieldRecord<V>) {
        std::size_t seed = 0;
        forEachField(
            value, [&](std::string_view, const auto& member) { combine(seed, hashValue(member)); });
        return seed;
    } else if constexpr (RawValueEnum<V>) {
        // Hashes the raw text, not the number, so reordering enumerators keeps hashes stable; a
        // value missing from its table hashes like the empty view.
        return std::hash<std::string_view>{}(rawValue(value));
    } else if constexpr (requires { value.begin(); } && !std::is_same_v<V, std::string>) {
        // Starting from the size makes a list of lengths 0 and 1 differ even when the element hash
        // is 0.
        std::size_t seed = value.size();
        for (const auto& element : value) {
            if constexpr (requires {
                              element.first;
                              element.second;
                          }) {
                // Map entries fold in both the key and the value, in iteration order.
                combine(seed, hashValue(element.first));
                combine(seed, hashValue(element.second));
            } else {
                combine(seed, hashValue(element));
            }
        }
        return seed;
    } else {
        // bool, integers, double and std::string end here and need a std::hash of their own.
        return std::hash<V>{}(value);
    }
}

}  // namespace hash_detail

// The entry point used by VELMORA_RECORD_HASH; only field records are accepted.
template <FieldRecord T>
std::size_t hashRecord(const T& record) {
    return hash_detail::hashValue(record);
}

}  // namespace velmora

// Gives std::hash for a record type: VELMORA_RECORD_HASH(velmora::Snippet) at global scope.
#define VELMORA_RECORD_HASH(Type)                                   \
    template <>                                                     \
    struct std::hash<Type> {                                        \
        std::size_t operator()(const Type& record) const noexcept { \
            return ::velmora::hashRecord(record);                   \
        }                                                           \
    }
