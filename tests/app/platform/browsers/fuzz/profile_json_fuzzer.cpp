// Feeds arbitrary text to the streamed JSON reader of the browser profiles, handed over in
// blocks of random sizes, and checks it against the shared parser: the reader accepts exactly
// what the parser accepts, and read step by step it finds the same members, elements, strings,
// booleans and nulls, and tells integer zeros from other numbers as the parsed values do.
//
// The whole input is the text; the block sizes follow from a hash of it, so that every input
// is split its own way, and each way of reading it gets different blocks.
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>

#include "app/platform/browsers/byte_source.h"
#include "app/platform/browsers/json_pull_reader.h"
#include "shared/json.h"

namespace velmora::app {
namespace {

// Blocks of 1 to 64 bytes, now and then one of up to 4 KiB.
class RandomBlocks final : public ByteSource {
  public:
    RandomBlocks(std::string_view text, std::uint64_t seed) : text_(text), random_(seed) {}
    std::string_view next() override {
        const std::size_t limit = random_() % 8 == 0 ? 4096 : 64;
        const std::size_t size = 1 + random_() % limit;
        const std::string_view block = text_.substr(0, size);
        text_.remove_prefix(block.size());
        return block;
    }

  private:
    std::string_view text_;
    std::mt19937_64 random_;
};

[[noreturn]] void disagree() { std::abort(); }

// What the reader can tell of a parsed number.
Json numberMark(bool isIntegerZero) { return isIntegerZero ? "integer zero" : "other number"; }

// `value` with each number replaced by its mark.
Json marked(const Json& value) {
    if (value.is_object()) {
        Json result = Json::object();
        for (const auto& [key, member] : value.items()) result[key] = marked(member);
        return result;
    }
    if (value.is_array()) {
        Json result = Json::array();
        for (const auto& element : value) result.push_back(marked(element));
        return result;
    }
    if (value.is_number_unsigned()) return numberMark(value.get<std::uint64_t>() == 0);
    if (value.is_number_integer()) return numberMark(value.get<std::int64_t>() == 0);
    if (value.is_number()) return numberMark(false);
    return value;
}

// Reads one value through the steps the profile readers take, into `out` (numbers marked);
// with `skipInside`, the steps of the outermost container only, each of its values skipped.
bool readByTheSteps(JsonPullReader& json, Json& out, bool skipInside) {
    switch (json.peek()) {
        case JsonPullReader::Kind::object: {
            if (!json.enterObject()) return false;
            out = Json::object();
            std::string key;
            while (json.nextMember(key)) {
                Json& member = out[key];
                if (skipInside ? !json.skipValue() : !readByTheSteps(json, member, false)) {
                    return false;
                }
            }
            return !json.failed();
        }
        case JsonPullReader::Kind::array:
            if (!json.enterArray()) return false;
            out = Json::array();
            while (json.nextElement()) {
                out.push_back(nullptr);
                if (skipInside ? !json.skipValue() : !readByTheSteps(json, out.back(), false)) {
                    return false;
                }
            }
            return !json.failed();
        case JsonPullReader::Kind::string: {
            std::string value;
            if (!json.readString(value)) return false;
            out = std::move(value);
            return true;
        }
        case JsonPullReader::Kind::boolean: {
            bool value = false;
            if (!json.readBoolean(value)) return false;
            out = value;
            return true;
        }
        case JsonPullReader::Kind::number: {
            bool isIntegerZero = false;
            if (!json.readNumber(isIntegerZero)) return false;
            out = numberMark(isIntegerZero);
            return true;
        }
        case JsonPullReader::Kind::null:
            out = nullptr;
            return json.skipValue();
        case JsonPullReader::Kind::none:
            break;
    }
    return false;
}

}  // namespace
}  // namespace velmora::app

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace velmora;
    using namespace velmora::app;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::uint64_t seed = std::hash<std::string_view>{}(text);
    const auto parsed = parseJson(text);

    RandomBlocks skipBlocks(text, seed);
    JsonPullReader skipping(skipBlocks);
    if ((skipping.skipValue() && skipping.finish()) != parsed.has_value()) disagree();

    for (const bool skipInside : {false, true}) {
        RandomBlocks blocks(text, seed + 1 + skipInside);
        JsonPullReader stepping(blocks);
        Json read;
        const bool accepted = readByTheSteps(stepping, read, skipInside) && stepping.finish();
        if (accepted != parsed.has_value()) disagree();
        if (accepted && !skipInside && read != marked(*parsed)) disagree();
    }
    return 0;
}
