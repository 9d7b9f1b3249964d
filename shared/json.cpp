#include "shared/json.h"

#include <cmath>
#include <exception>
#include <vector>

namespace velmora {
namespace {

// A linear scan, so that refusing a hostile value cannot itself use deep recursion. Exact for
// valid JSON; for invalid text the parser that follows fails anyway.
bool nestingWithinLimit(std::string_view text) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                if (++depth > kMaxJsonDepth) return false;
                break;
            case ']':
            case '}':
                --depth;
                break;
            default:
                break;
        }
    }
    return true;
}

bool holdsNonFiniteNumber(const Json& value) {
    std::vector<const Json*> pending{&value};
    while (!pending.empty()) {
        const Json* current = pending.back();
        pending.pop_back();
        if (current->is_number_float() && !std::isfinite(current->get<double>())) return true;
        if (current->is_structured()) {
            for (const auto& child : *current) pending.push_back(&child);
        }
    }
    return false;
}

}  // namespace

std::optional<Json> parseJson(std::string_view text) {
    // A raw NUL is never valid JSON, but the parser takes it for the end of the input, so
    // "[]\0junk" would pass as [].
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    if (!nestingWithinLimit(text)) return std::nullopt;
    try {
        Json parsed = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
        if (parsed.is_discarded()) return std::nullopt;
        return parsed;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<std::string> dumpJson(const Json& value) {
    if (holdsNonFiniteNumber(value)) return std::nullopt;
    try {
        return value.dump(-1, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace velmora
