#include "app/ui/controls/text_scale.h"

#include <QFont>
#include <QFontInfo>

#include <algorithm>
#include <cmath>

namespace velmora::app {
namespace {

// The body text size the app's lengths are drawn for, the one its type scale starts from.
constexpr double kStandardBodyPixels = 13;

}  // namespace

double textScale(const QFont& font) {
    // The pixel size the font is drawn at on this screen, whether it was set in points or pixels.
    const double pixels = QFontInfo(font).pixelSize();
    return std::max(1.0, pixels / kStandardBodyPixels);
}

int scaledToText(int length, const QFont& font) {
    return static_cast<int>(std::lround(length * textScale(font)));
}

}  // namespace velmora::app
