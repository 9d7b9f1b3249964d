// Character classes and extended grapheme cluster boundaries (Unicode text segmentation),
// from tables generated out of the system's ICU at build time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace velmora::nativehost {

enum class GraphemeBreak : std::uint8_t {
    other,
    cr,
    lf,
    control,
    extend,
    zwj,
    regionalIndicator,
    prepend,
    spacingMark,
    l,
    v,
    t,
    lv,
    lvt,
};

struct CharClass {
    GraphemeBreak graphemeBreak = GraphemeBreak::other;
    // A control or format character (general categories Cc, Cf) or U+2028/U+2029.
    bool separator = false;
    // A space separator (general categories Zs, Zl, Zp).
    bool space = false;
    bool extendedPictographic = false;
    // What joins consonants into one character in the Indic scripts that do so.
    bool linkingConsonant = false;
    bool virama = false;
    bool conjunctExtend = false;
};

CharClass charClass(char32_t c);

// The code-point offsets in `text` at which a grapheme cluster starts, followed by
// text.size(). An empty text gives {0}.
std::vector<std::size_t> graphemeBoundaries(std::u32string_view text);

// The same segmentation one code point at a time, for text too long to hold decoded.
class GraphemeScanner {
  public:
    // Whether a cluster starts at `c`, the next code point of the text; true for the first.
    bool startsCluster(char32_t c);

    // What the rules need from further back than the previous code point.
    struct State {
        enum class Conjunct : std::uint8_t { none, consonant, linked };
        int regionalIndicatorRun = 0;
        bool pictographicThenExtends = false;
        bool pictographicThenZwj = false;
        Conjunct conjunct = Conjunct::none;
    };

  private:
    bool started_ = false;
    GraphemeBreak previous_ = GraphemeBreak::other;
    State state_;
};

}  // namespace velmora::nativehost
