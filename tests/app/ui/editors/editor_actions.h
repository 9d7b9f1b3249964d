// What a user does to the controls of a settings editor, found by their texts or by the record
// field they edit.
#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

#include <string>

#include "app/ui/controls/domain_list_editor.h"
#include "app/ui/controls/stepped_slider.h"
#include "tests/app/ui/editors/editor_world.h"

namespace velmora::testing {

// Clicks the button (check box, radio button, push button) showing `text`.
inline void clickText(QWidget* root, const char* text) {
    QAbstractButton* button = withText<QAbstractButton>(root, QString::fromUtf8(text));
    ASSERT_NE(button, nullptr) << "no button " << text;
    click(button);
}

// Types `site` into the site-list editor of field `list` and presses Return.
inline void addSite(QWidget* root, const char* list, const char* site) {
    auto* editor = named<app::DomainListEditor>(root, list);
    ASSERT_NE(editor, nullptr) << "no site list " << list;
    auto* field = editor->findChild<QLineEdit*>("input");
    QTest::keyClicks(field, site);
    QTest::keyClick(field, Qt::Key_Return);
}

// Presses `key` on the slider of field `name`.
inline void stepSlider(QWidget* root, const char* name, Qt::Key key) {
    auto* slider = named<app::SteppedSlider>(root, name);
    ASSERT_NE(slider, nullptr) << "no slider " << name;
    QTest::keyClick(slider->slider(), key);
}

// Presses `key` on the picker of field `name`: Down picks the next item, as in a closed pop-up.
inline void stepPicker(QWidget* root, const char* name, Qt::Key key) {
    auto* box = named<QComboBox>(root, name);
    ASSERT_NE(box, nullptr) << "no picker " << name;
    QTest::keyClick(box, key);
}

}  // namespace velmora::testing
