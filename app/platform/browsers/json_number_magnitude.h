// Follows the digits of a JSON number as a reader takes them, a few hundred of them at most,
// to tell whether its value rounds to a finite double: the shared parser refuses a number that
// does not (1e400, an integer of 400 digits), and a reader that accepts what it accepts must
// refuse it too.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace velmora::app {

class JsonNumberMagnitude {
  public:
    // The digits in the order they come, in runs of '0' to '9'. The integer part's digits are
    // given only when it is not "0" (JSON allows no other leading zero). Called for every
    // number read, so kept inline and cheap.
    void integerDigits(std::string_view run) {
        integerDigits_ = std::min(integerDigits_ + static_cast<std::int64_t>(run.size()), kCap);
        significantDigits(run);
    }
    void fractionDigits(std::string_view run) {
        if (keptCount_ == 0) {
            const std::size_t zeros = std::min(run.find_first_not_of('0'), run.size());
            leadingFractionZeros_ =
                std::min(leadingFractionZeros_ + static_cast<std::int64_t>(zeros), kCap);
            run.remove_prefix(zeros);
        }
        significantDigits(run);
    }
    void negativeExponent() { negativeExponent_ = true; }
    void exponentDigits(std::string_view run) {
        for (const char digit : run) exponent_ = std::min(exponent_ * 10 + (digit - '0'), kCap);
    }

    // Whether the number, rounded to the nearest double as the shared parser rounds it, is
    // finite. Numbers too small for a double round to zero and are finite.
    bool finiteAsDouble() const;

  private:
    void significantDigits(std::string_view run) {
        const std::size_t taken = std::min(run.size(), kKeptDigits - keptCount_);
        std::copy_n(run.data(), taken, kept_.data() + keptCount_);
        keptCount_ += taken;
        if (run.size() > taken && run.find_first_not_of('0', taken) != std::string_view::npos) {
            droppedNonZero_ = true;
        }
    }

    // More than the 309 significant digits of the smallest number that rounds past the
    // largest double, so that the digits dropped never change the answer.
    static constexpr std::size_t kKeptDigits = 400;
    // Far beyond any count or exponent that matters, and far from overflowing their sums.
    static constexpr std::int64_t kCap = std::int64_t{1} << 50;

    std::array<char, kKeptDigits> kept_;  // the first keptCount_ are set
    std::size_t keptCount_ = 0;
    bool droppedNonZero_ = false;
    // Digits of the integer part, from its first non-zero one.
    std::int64_t integerDigits_ = 0;
    // Zeros that open the fraction of a number whose integer part is "0".
    std::int64_t leadingFractionZeros_ = 0;
    std::int64_t exponent_ = 0;
    bool negativeExponent_ = false;
};

}  // namespace velmora::app
