#include "extensions/content-blocker/rule_list_compactor.h"

#include <charconv>
#include <cstdint>
#include <vector>

#include "shared/json.h"

namespace velmora::content_blocker {
namespace {

// Characters that a JSON string can carry as they are: everything but the quote, the
// backslash and the control characters. Bytes of multi-byte UTF-8 pass unchanged; the lexer
// has already checked that they form valid UTF-8.
bool isPlain(unsigned char c) { return c >= 0x20 && c != '"' && c != '\\'; }

void appendEscaped(std::string& out, const std::string& text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (isPlain(c)) continue;
        out.append(text, runStart, i - runStart);
        runStart = i + 1;
        switch (c) {
            case '"':
                out.append("\\\"");
                break;
            case '\\':
                out.append("\\\\");
                break;
            case '\b':
                out.append("\\b");
                break;
            case '\f':
                out.append("\\f");
                break;
            case '\n':
                out.append("\\n");
                break;
            case '\r':
                out.append("\\r");
                break;
            case '\t':
                out.append("\\t");
                break;
            default:
                out.append("\\u00");
                out.push_back(kHex[c >> 4]);
                out.push_back(kHex[c & 0xF]);
        }
    }
    out.append(text, runStart, std::string::npos);
    out.push_back('"');
}

template <class Number>
void appendNumber(std::string& out, Number value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// The parser's event handler: writes each event back as compact JSON and notes whether the
// document is an array whose elements are all objects.
class CompactWriter {
  public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    explicit CompactWriter(std::size_t expectedSize) { out_.reserve(expectedSize); }

    bool null() { return scalar("null"); }
    bool boolean(bool value) { return scalar(value ? "true" : "false"); }
    bool number_integer(number_integer_t value) {
        if (beginValue(false)) appendNumber(out_, value);
        return true;
    }
    bool number_unsigned(number_unsigned_t value) {
        if (beginValue(false)) appendNumber(out_, value);
        return true;
    }
    // The number's own text keeps its exact digits; the lexer has checked it is a finite
    // JSON number.
    bool number_float(number_float_t, const string_t& text) { return scalar(text); }
    bool string(string_t& value) {
        if (beginValue(false)) appendEscaped(out_, value);
        return true;
    }
    bool binary(binary_t&) { return false; }  // never produced by the JSON lexer

    bool start_object(std::size_t) { return open(true, '{'); }
    bool key(string_t& name) {
        if (writing()) {
            if (!firstInContainer_.back()) out_.push_back(',');
            appendEscaped(out_, name);
            out_.push_back(':');
        }
        firstInContainer_.back() = false;
        afterKey_ = true;
        return true;
    }
    bool end_object() { return close('}'); }
    bool start_array(std::size_t) { return open(false, '['); }
    bool end_array() { return close(']'); }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        return false;
    }

    // The compact rule list; call once the parse succeeded.
    std::string take() {
        if (!isRuleList_) return "[]";
        return std::move(out_);
    }

  private:
    bool writing() const { return isRuleList_; }

    // Handles what comes before any value: the comma between array elements, and the check
    // that the top level is an array and its elements are objects. True when the value is to
    // be written.
    bool beginValue(bool isObject) {
        const std::size_t depth = firstInContainer_.size();
        if (depth == 0 && !inTopLevelArray_) isRuleList_ = false;
        if (depth == 1 && !isObject) isRuleList_ = false;
        if (afterKey_) {
            afterKey_ = false;
        } else if (depth > 0) {
            if (!firstInContainer_.back() && writing()) out_.push_back(',');
            firstInContainer_.back() = false;
        }
        return writing();
    }

    bool scalar(std::string_view text) {
        if (beginValue(false)) out_.append(text);
        return true;
    }

    bool open(bool isObject, char bracket) {
        if (firstInContainer_.empty() && !isObject) inTopLevelArray_ = true;
        if (beginValue(isObject)) out_.push_back(bracket);
        if (firstInContainer_.size() >= static_cast<std::size_t>(kMaxJsonDepth)) return false;
        firstInContainer_.push_back(true);
        return true;
    }

    bool close(char bracket) {
        firstInContainer_.pop_back();
        if (writing()) out_.push_back(bracket);
        return true;
    }

    std::string out_;
    std::vector<bool> firstInContainer_;  // one entry per open container
    bool afterKey_ = false;
    bool inTopLevelArray_ = false;
    bool isRuleList_ = true;
};

}  // namespace

std::optional<std::string> compactRuleList(std::string_view text) {
    // The lexer takes a NUL byte for the end of the input and would accept what precedes it;
    // JSON text never holds one (inside strings it must be escaped).
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    CompactWriter writer(text.size());
    // strict: trailing content is an error; comments are not JSON.
    if (!Json::sax_parse(text, &writer, nlohmann::detail::input_format_t::json, true, false)) {
        return std::nullopt;
    }
    return writer.take();
}

}  // namespace velmora::content_blocker
