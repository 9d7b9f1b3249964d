#include "extensions/native-host/grapheme_breaks.h"

#include <algorithm>
#include <iterator>

namespace velmora::nativehost {
namespace {

struct CharClassRun {
    char32_t first;
    std::uint16_t bits;
};

#include "unicode_tables.inc"

constexpr std::uint16_t kGraphemeBreakMask = 0x0F;
constexpr std::uint16_t kSeparatorBit = 1u << 4;
constexpr std::uint16_t kSpaceBit = 1u << 5;
constexpr std::uint16_t kPictographicBit = 1u << 6;
constexpr std::uint16_t kLinkingConsonantBit = 1u << 7;
constexpr std::uint16_t kViramaBit = 1u << 8;
constexpr std::uint16_t kConjunctExtendBit = 1u << 9;

bool isControlLike(GraphemeBreak b) {
    return b == GraphemeBreak::control || b == GraphemeBreak::cr || b == GraphemeBreak::lf;
}

using State = GraphemeScanner::State;
using Conjunct = State::Conjunct;

// Whether the rules keep `previous` and `current` in one cluster. The state carries what the
// rules need from further back: the run of regional indicators before the boundary, whether
// it follows an emoji, extends and a zero-width joiner, and how far a conjunct has come.
bool joins(GraphemeBreak previous, const CharClass& current, const State& state) {
    using B = GraphemeBreak;
    const B cur = current.graphemeBreak;
    if (previous == B::cr && cur == B::lf) return true;               // GB3
    if (isControlLike(previous) || isControlLike(cur)) return false;  // GB4, GB5
    if (previous == B::l && (cur == B::l || cur == B::v || cur == B::lv || cur == B::lvt)) {
        return true;  // GB6
    }
    if ((previous == B::lv || previous == B::v) && (cur == B::v || cur == B::t))
        return true;                                                                  // GB7
    if ((previous == B::lvt || previous == B::t) && cur == B::t) return true;         // GB8
    if (cur == B::extend || cur == B::zwj) return true;                               // GB9
    if (cur == B::spacingMark) return true;                                           // GB9a
    if (previous == B::prepend) return true;                                          // GB9b
    if (state.conjunct == Conjunct::linked && current.linkingConsonant) return true;  // GB9c
    if (state.pictographicThenZwj && current.extendedPictographic) return true;       // GB11
    if (previous == B::regionalIndicator && cur == B::regionalIndicator) {
        return state.regionalIndicatorRun % 2 == 1;  // GB12, GB13
    }
    return false;  // GB999
}

void advance(State& state, GraphemeBreak previous, const CharClass& current) {
    const auto cur = current.graphemeBreak;
    state.regionalIndicatorRun =
        cur == GraphemeBreak::regionalIndicator
            ? (previous == GraphemeBreak::regionalIndicator ? state.regionalIndicatorRun + 1 : 1)
            : 0;
    state.pictographicThenZwj = cur == GraphemeBreak::zwj && state.pictographicThenExtends;
    state.pictographicThenExtends = current.extendedPictographic ||
                                    (state.pictographicThenExtends && cur == GraphemeBreak::extend);
    const bool inConjunct = state.conjunct != Conjunct::none;
    if (current.linkingConsonant) {
        state.conjunct = Conjunct::consonant;
    } else if (current.virama && inConjunct) {
        state.conjunct = Conjunct::linked;
    } else if (!(current.conjunctExtend && inConjunct)) {
        state.conjunct = Conjunct::none;
    }
}

}  // namespace

CharClass charClass(char32_t c) {
    const auto* end = std::end(kCharClassRuns);
    const auto* run =
        std::upper_bound(std::begin(kCharClassRuns), end, c,
                         [](char32_t value, const CharClassRun& r) { return value < r.first; });
    // The first run starts at U+0000, so every code point has a run before the bound; values
    // past U+10FFFF fall into the last run, which is unassigned.
    const std::uint16_t bits = std::prev(run)->bits;
    CharClass result;
    result.graphemeBreak = static_cast<GraphemeBreak>(bits & kGraphemeBreakMask);
    result.separator = bits & kSeparatorBit;
    result.space = bits & kSpaceBit;
    result.extendedPictographic = bits & kPictographicBit;
    result.linkingConsonant = bits & kLinkingConsonantBit;
    result.virama = bits & kViramaBit;
    result.conjunctExtend = bits & kConjunctExtendBit;
    return result;
}

bool GraphemeScanner::startsCluster(char32_t c) {
    const CharClass current = charClass(c);
    const bool starts = !started_ || !joins(previous_, current, state_);
    advance(state_, started_ ? previous_ : GraphemeBreak::other, current);
    previous_ = current.graphemeBreak;
    started_ = true;
    return starts;
}

std::vector<std::size_t> graphemeBoundaries(std::u32string_view text) {
    std::vector<std::size_t> boundaries;
    GraphemeScanner scanner;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (scanner.startsCluster(text[i])) boundaries.push_back(i);
    }
    boundaries.push_back(text.size());
    return boundaries;
}

}  // namespace velmora::nativehost
