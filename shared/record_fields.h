// Each record declares its fields once, as a static `fields()` returning a tuple of these:
//
//   static constexpr auto fields() {
//       return std::tuple{field("enabled", &DuskveilSettings::enabled), ...};
//   }
//
// JSON coding, hashing and widget binding all walk that one declaration, in its order.
#pragma once

#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace velmora {

// A field whose key must be present and not null when decoding.
template <class T, class M>
struct Field {
    using Record = T;
    using Value = M;
    static constexpr bool lenient = false;

    std::string_view name;
    M T::*member;
};

// A field that takes `fallback()` when its key is absent or null. A present value of the
// wrong type still fails the record.
template <class T, class M>
struct LenientField {
    using Record = T;
    using Value = M;
    static constexpr bool lenient = true;

    std::string_view name;
    M T::*member;
    M (*fallback)();
};

template <class T, class M>
constexpr Field<T, M> field(std::string_view name, M T::*member) {
    return {name, member};
}

// `fallback` is any function without captures returning the field's type.
template <class T, class M>
constexpr LenientField<T, M> lenientField(std::string_view name, M T::*member,
                                          std::type_identity_t<M> (*fallback)()) {
    return {name, member, fallback};
}

template <class T>
concept FieldRecord = requires {
    std::remove_cvref_t<T>::fields();
};

// Calls `visitor(field)` for each field descriptor of T, in declaration order.
template <FieldRecord T, class Visitor>
constexpr void forEachFieldOf(Visitor&& visitor) {
    std::apply([&](const auto&... fields) { (visitor(fields), ...); }, T::fields());
}

// Calls `visitor(name, value)` for each field of `record`, in declaration order; `value` is a
// reference to the member (const when `record` is const).
template <class R, class Visitor>
requires FieldRecord<R>
constexpr void forEachField(R& record, Visitor&& visitor) {
    using T = std::remove_cvref_t<R>;
    std::apply([&](const auto&... fields) { (visitor(fields.name, record.*(fields.member)), ...); },
               T::fields());
}

}  // namespace velmora
