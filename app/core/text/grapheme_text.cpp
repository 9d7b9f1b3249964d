#include "app/core/text/grapheme_text.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace velmora::app {
namespace {

// Where the first `count` characters of `text` end (its size when it has no more). A boundary
// depends only on what comes before it and the character after it, so one found inside a
// leading part of the text holds for the whole; the part grows until it holds them all.
qsizetype endOfGraphemes(QStringView text, qsizetype count) {
    if (count <= 0) return 0;
    qsizetype partSize = std::max<qsizetype>(count * 4, 256);
    for (;;) {
        QStringView part = text.left(partSize);
        // A pair of UTF-16 units cut in two would read as a lone unit, which stands alone, and
        // put a boundary before it that the whole text does not have.
        if (part.size() < text.size() && part.back().isHighSurrogate())
            part = text.left(partSize + 1);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, part);
        qsizetype position = 0;
        for (qsizetype taken = 0; taken < count; ++taken) {
            const qsizetype next = finder.toNextBoundary();
            if (next < 0) break;
            position = next;
        }
        // The part's own end is a boundary only when it is the text's.
        if (position < part.size() || part.size() == text.size()) return position;
        partSize *= 4;
    }
}

}  // namespace

QString firstGraphemes(QStringView text, qsizetype count) {
    return text.left(endOfGraphemes(text, count)).toString();
}

bool hasMoreGraphemesThan(QStringView text, qsizetype count) {
    return endOfGraphemes(text, count) < text.size();
}

}  // namespace velmora::app
