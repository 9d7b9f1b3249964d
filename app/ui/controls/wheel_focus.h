// Controls inside scrolling pages that do not steal the wheel.
#pragma once

class QWidget;

namespace velmora::app {

// A turn of the wheel changes `control` (a slider, picker or time field) only once the user has
// chosen it by giving it focus; before that the wheel scrolls the page the control sits in, so
// that scrolling past a control never changes, and saves, its value.
void takeWheelOnlyWhenFocused(QWidget* control);

}  // namespace velmora::app
