// A clipboard that takes a copy or, like a Wayland compositor with another window in front,
// refuses it.
#pragma once

#include <QString>
#include <QStringList>

#include "app/platform/clipboard/text_clipboard.h"

namespace velmora::testing {

class FakeTextClipboard : public app::TextClipboard {
  public:
    explicit FakeTextClipboard(bool takesCopies) : takesCopies_(takesCopies) {}
    bool copy(const QString& text) override {
        offered.append(text);
        if (takesCopies_) held = text;
        return takesCopies_;
    }

    QString held = QStringLiteral("held before");
    QStringList offered;

  private:
    bool takesCopies_;
};

}  // namespace velmora::testing
