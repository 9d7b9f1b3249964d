// Keeps the keyboard on a list whose rows are made again, as when one of them is removed.
#pragma once

#include <QString>

#include <vector>

class QWidget;

namespace velmora::app {

// Which row held the focus, and which of its controls (by object name), before the rows of a
// list are made again.
class RowFocus {
  public:
    // Call before the old rows go: remembers the focused row among `rows`, if any, and takes
    // the focus off it until restore().
    explicit RowFocus(const std::vector<QWidget*>& rows);

    // Call once the new rows are in place. When a row had the focus, it goes to the same control
    // of the row now at that place (the next entry after a removal), else of the last row (the
    // previous entry), else to `fallback` (what adds entries); the page keeps the keyboard
    // instead of handing it to whatever follows in the window. Nothing happens when no row had
    // the focus.
    void restore(const std::vector<QWidget*>& rows, QWidget* fallback) const;

  private:
    int row_ = -1;
    QString control_;
};

}  // namespace velmora::app
