// The message box a dialog test is looking at.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

namespace velmora::testing {

// The visible message box among the top-level windows; null when none is open.
inline QMessageBox* openBox() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box && box->isVisible()) return box;
    }
    return nullptr;
}

}  // namespace velmora::testing
