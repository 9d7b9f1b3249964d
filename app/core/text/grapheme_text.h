// Counting and cutting text by the characters a reader sees (extended grapheme clusters), so an
// emoji or a letter with its combining marks is one character and is never split.
#pragma once

#include <QString>
#include <QStringView>

namespace velmora::app {

// The first `count` characters of `text`; all of it when it has no more. Reads the text only as
// far as those characters reach, so that a short cut of a long text costs little.
QString firstGraphemes(QStringView text, qsizetype count);

// Whether `text` has more than `count` characters, reading it only as far as needed.
bool hasMoreGraphemesThan(QStringView text, qsizetype count);

}  // namespace velmora::app
