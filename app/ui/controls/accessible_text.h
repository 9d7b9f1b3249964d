// What a screen reader says for controls that look alike: the row they belong to, and a name
// that is heard once.
#pragma once

#include <QString>

class QAbstractButton;
class QWidget;

namespace velmora::app {

// Gives every control in `row` that takes focus `rowName` as its accessible description, so
// that "Delete", heard once per row, says which row it deletes. A control whose name already
// holds `rowName` is left alone: it would be heard twice.
void describeAsPartOf(QWidget* row, const QString& rowName);

// Shows `control`'s accessible name as its tooltip, for a control that shows a symbol only.
// A tooltip set the usual way is also the accessible description, and a screen reader would
// read the name twice.
void showNameAsToolTip(QWidget* control);

// A checkable button of an exclusive group that looks like a segment: heard as the radio
// button it behaves as (the arrows move to the next choice and pick it).
void readAsRadioButton(QAbstractButton* button);

}  // namespace velmora::app
