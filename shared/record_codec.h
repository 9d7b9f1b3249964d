// JSON coding of every record, derived from its field declaration (record_fields.h).
//
// Encoding writes every field in declaration order and fails only for a non-finite double.
// Decoding is strict: a missing or null key (except lenient fields, which take their fallback),
// a value of the wrong JSON type, a fractional or out-of-range number for an integer, a number
// for a bool, or an enumeration text that is not exactly a raw value fails the whole record;
// one bad list element fails the list. Keys the record does not know are ignored.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "shared/json.h"
#include "shared/raw_enum.h"
#include "shared/record_fields.h"

namespace velmora {

template <FieldRecord T>
std::optional<Json> encodeRecord(const T& record);
template <FieldRecord T>
std::optional<T> decodeRecord(const Json& json);

namespace codec_detail {

template <class V>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};

template <class V>
struct IsStringMap : std::false_type {};
template <class E, class C, class A>
struct IsStringMap<std::map<std::string, E, C, A>> : std::true_type {};

template <class>
inline constexpr bool kUnsupported = false;

// Whole values are written without a fraction (100, not 100.0), as long as they fit the range
// in which a double holds every integer exactly.
inline Json numberJson(double value) {
    constexpr double kExactIntegerLimit = 9007199254740992.0;  // 2^53
    if (value == std::trunc(value) && std::fabs(value) < kExactIntegerLimit) {
        return Json(static_cast<std::int64_t>(value));
    }
    return Json(value);
}

template <class I>
bool integerFromJson(const Json& json, I& out) {
    if (json.is_number_unsigned()) {
        const auto value = json.get<std::uint64_t>();
        if (!std::in_range<I>(value)) return false;
        out = static_cast<I>(value);
        return true;
    }
    if (json.is_number_integer()) {
        const auto value = json.get<std::int64_t>();
        if (!std::in_range<I>(value)) return false;
        out = static_cast<I>(value);
        return true;
    }
    if (json.is_number_float()) {
        const auto value = json.get<double>();
        if (!std::isfinite(value) || value != std::trunc(value)) return false;
        if (value < static_cast<double>(std::numeric_limits<I>::min()) ||
            value > static_cast<double>(std::numeric_limits<I>::max())) {
            return false;
        }
        out = static_cast<I>(value);
        return true;
    }
    return false;
}

}  // namespace codec_detail

// Encodes one value of any type a record field may have. False for a non-finite double.
template <class V>
bool encodeJsonValue(const V& value, Json& out) {
    using namespace codec_detail;
    if constexpr (std::is_same_v<V, bool>) {
        out = value;
    } else if constexpr (std::is_same_v<V, double>) {
        if (!std::isfinite(value)) return false;
        out = numberJson(value);
    } else if constexpr (std::is_integral_v<V>) {
        out = value;
    } else if constexpr (std::is_same_v<V, std::string>) {
        out = value;
    } else if constexpr (RawValueEnum<V>) {
        out = std::string(rawValue(value));
    } else if constexpr (FieldRecord<V>) {
        auto encoded = encodeRecord(value);
        if (!encoded) return false;
        out = std::move(*encoded);
    } else if constexpr (IsVector<V>::value) {
        out = Json::array();
        for (const auto& element : value) {
            Json encoded;
            if (!encodeJsonValue(element, encoded)) return false;
            out.push_back(std::move(encoded));
        }
    } else if constexpr (IsStringMap<V>::value) {
        out = Json::object();
        for (const auto& [key, element] : value) {
            Json encoded;
            if (!encodeJsonValue(element, encoded)) return false;
            out[key] = std::move(encoded);
        }
    } else {
        static_assert(kUnsupported<V>, "no JSON form for this field type");
    }
    return true;
}

// Decodes one value strictly (see the top of this file). False leaves `out` unspecified.
template <class V>
bool decodeJsonValue(const Json& json, V& out) {
    using namespace codec_detail;
    if constexpr (std::is_same_v<V, bool>) {
        if (!json.is_boolean()) return false;
        out = json.get<bool>();
    } else if constexpr (std::is_same_v<V, double>) {
        // A number too large for a double parses as infinity; no record may hold one.
        if (!json.is_number() || !std::isfinite(json.get<double>())) return false;
        out = json.get<double>();
    } else if constexpr (std::is_integral_v<V>) {
        return integerFromJson(json, out);
    } else if constexpr (std::is_same_v<V, std::string>) {
        if (!json.is_string()) return false;
        out = json.get_ref<const std::string&>();
    } else if constexpr (RawValueEnum<V>) {
        if (!json.is_string()) return false;
        auto parsed = parseRawValue<V>(json.get_ref<const std::string&>());
        if (!parsed) return false;
        out = *parsed;
    } else if constexpr (FieldRecord<V>) {
        auto decoded = decodeRecord<V>(json);
        if (!decoded) return false;
        out = std::move(*decoded);
    } else if constexpr (IsVector<V>::value) {
        if (!json.is_array()) return false;
        V result;
        result.reserve(json.size());
        for (const auto& element : json) {
            using Element = typename V::value_type;
            if constexpr (FieldRecord<Element>) {
                auto decoded = decodeRecord<Element>(element);
                if (!decoded) return false;
                result.push_back(std::move(*decoded));
            } else {
                Element decoded{};
                if (!decodeJsonValue(element, decoded)) return false;
                result.push_back(std::move(decoded));
            }
        }
        out = std::move(result);
    } else if constexpr (IsStringMap<V>::value) {
        if (!json.is_object()) return false;
        V result;
        for (const auto& [key, element] : json.items()) {
            typename V::mapped_type decoded{};
            if (!decodeJsonValue(element, decoded)) return false;
            result.emplace(key, std::move(decoded));
        }
        out = std::move(result);
    } else {
        static_assert(kUnsupported<V>, "no JSON form for this field type");
    }
    return true;
}

// One JSON object with every field in declaration order. None for a non-finite double.
template <FieldRecord T>
std::optional<Json> encodeRecord(const T& record) {
    Json object = Json::object();
    bool ok = true;
    forEachFieldOf<T>([&](const auto& field) {
        if (!ok) return;
        Json value;
        ok = encodeJsonValue(record.*(field.member), value);
        if (ok) object[std::string(field.name)] = std::move(value);
    });
    if (!ok) return std::nullopt;
    return object;
}

// The compact UTF-8 text of encodeRecord(record). None for a non-finite double.
template <FieldRecord T>
std::optional<std::string> encodeRecordBytes(const T& record) {
    auto json = encodeRecord(record);
    if (!json) return std::nullopt;
    return dumpJson(*json);
}

// Strict decoding of one object (see the top of this file).
template <FieldRecord T>
std::optional<T> decodeRecord(const Json& json) {
    if (!json.is_object()) return std::nullopt;
    T record{};
    bool ok = true;
    forEachFieldOf<T>([&](const auto& field) {
        if (!ok) return;
        const auto found = json.find(std::string(field.name));
        const bool absent = found == json.end() || found->is_null();
        if constexpr (std::remove_cvref_t<decltype(field)>::lenient) {
            if (absent) {
                record.*(field.member) = field.fallback();
                return;
            }
        } else {
            if (absent) {
                ok = false;
                return;
            }
        }
        ok = decodeJsonValue(*found, record.*(field.member));
    });
    if (!ok) return std::nullopt;
    return record;
}

}  // namespace velmora
