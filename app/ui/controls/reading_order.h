// Tab order that follows what the screen shows, wherever widgets came and went.
#pragma once

class QWidget;

namespace velmora::app {

// Orders the Tab chain of the window that holds `anyWidget` as its layouts lay the widgets out:
// top to bottom, and along each row in its logical order. Qt appends a widget made later (a row
// added to a list, a page shown) to the end of the chain, after everything made before it;
// call this after rows are rebuilt so that they are reached where they are seen.
void followReadingOrder(QWidget* anyWidget);

}  // namespace velmora::app
