// The desktop's clipboard, for handing text to another app.
#pragma once

#include <QString>

namespace velmora::app {

class TextClipboard {
  public:
    virtual ~TextClipboard() = default;
    // Puts `text` on the clipboard in place of what it held. True only when the clipboard is
    // known to hold `text` now: a display server may refuse the copy without a word.
    virtual bool copy(const QString& text) = 0;
};

// The clipboard of the display server the app's GUI runs on.
class QtTextClipboard : public TextClipboard {
  public:
    bool copy(const QString& text) override;
};

}  // namespace velmora::app
