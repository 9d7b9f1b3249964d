// Counting and cutting text by the characters a reader sees (extended grapheme clusters), so an
// emoji or a letter with its combining marks is one character and is never split.
#pragma once

#include <QString>

namespace velmora::app {

qsizetype graphemeCount(const QString& text);

// The first `count` characters of `text`; all of it when it has no more.
QString firstGraphemes(const QString& text, qsizetype count);

}  // namespace velmora::app
