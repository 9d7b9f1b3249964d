#include "app/platform/browsers/json_number_magnitude.h"

#include <limits>
#include <string>

#include "shared/json.h"

namespace velmora::app {

bool JsonNumberMagnitude::finiteAsDouble() const {
    if (keptCount_ == 0) return true;  // zero, however it is written
    // The value is 0.d1d2d3... times ten to this, with d1 not zero.
    const std::int64_t scale = (integerDigits_ > 0 ? integerDigits_ : -leadingFractionZeros_) +
                               (negativeExponent_ ? -exponent_ : exponent_);
    // The largest double is 0.17976931348623157 times ten to this.
    constexpr std::int64_t kScaleOfLargestDouble = std::numeric_limits<double>::max_exponent10 + 1;
    if (scale < kScaleOfLargestDouble) return true;
    if (scale > kScaleOfLargestDouble) return false;
    // Near the largest double only the rounding tells: ask the shared parser itself, about the
    // same value written short. A non-zero digit that was dropped stays a non-zero digit there.
    std::string text = "0.";
    text.append(kept_.data(), keptCount_);
    if (droppedNonZero_) text.push_back('1');
    text += "e" + std::to_string(kScaleOfLargestDouble);
    return parseJson(text).has_value();
}

}  // namespace velmora::app
