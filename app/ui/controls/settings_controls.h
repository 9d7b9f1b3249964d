// The controls the settings editors declare, each made, bound to its record field and added to
// a card's column in one line.
#pragma once

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QVariant>

#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "app/ui/controls/card.h"
#include "app/ui/controls/domain_list_editor.h"
#include "app/ui/controls/eliding_combo_box.h"
#include "app/ui/controls/settings_binder.h"
#include "app/ui/controls/settings_card.h"

namespace velmora::app {

template <class R, class V>
FieldBinding<R, V> asBinding(FieldBinding<R, V> binding) {
    return binding;
}
template <class R, class V>
FieldBinding<R, V> asBinding(V R::*member) {
    return bindingOf(member);
}

// A toggle labelled `label`.
template <class B>
QCheckBox* addToggle(QVBoxLayout* column, const char* label, SettingsModel& model, B binding) {
    auto* box = new QCheckBox(settingsText(label));
    column->addWidget(box);
    bindToggle(box, model, asBinding(binding));
    return box;
}

// A radio group: `label`, then one radio button per case of the enumeration, in case order,
// with `options` as their texts. The returned widget holds them all, to enable or disable.
template <class B>
QWidget* addRadioGroup(QVBoxLayout* column, const char* label,
                       std::initializer_list<const char*> options, SettingsModel& model, B member) {
    const auto binding = asBinding(member);
    auto* group = new QWidget;
    column->addWidget(group);
    nameWidget(group, binding.name);
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(settingsText(label), group);
    markAsFormLabel(title);
    row->addWidget(title, 0, Qt::AlignTop);
    auto* buttons = new QVBoxLayout;
    row->addLayout(buttons, 1);
    auto* choice = new QButtonGroup(group);
    int id = 0;
    for (const char* option : options) {
        auto* radio = new QRadioButton(settingsText(option), group);
        choice->addButton(radio, id++);
        buttons->addWidget(radio);
    }
    bindChoice(choice, model, binding);
    return group;
}

// One item of a picker: its text, shown as given, and the value it stands for; an item
// without a value is a separator.
struct PickerItem {
    QString text;
    QVariant value;
};

inline constexpr int kPickerMinimumCharacters = 8;

// A pop-up picker labelled `label`. The picker is as wide as its longest item where the card has
// the room, and narrower only where it has not, its value then ending in an ellipsis. The
// returned combo box's parent holds the label too.
template <class B>
QComboBox* addPicker(QVBoxLayout* column, const char* label, const std::vector<PickerItem>& items,
                     SettingsModel& model, B member) {
    auto* line = new QWidget;
    column->addWidget(line);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(settingsText(label), line);
    markAsFormLabel(title);
    row->addWidget(title);
    auto* box = new ElidingComboBox(line);
    // Without it the picker would never be narrower than its longest item, and a card with
    // less room would cut off what stands beside it instead.
    box->setMinimumContentsLength(kPickerMinimumCharacters);
    takeWheelOnlyWhenFocused(box);
    for (const PickerItem& item : items) {
        if (item.value.isValid()) {
            box->addItem(item.text, item.value);
        } else {
            box->insertSeparator(box->count());
        }
    }
    title->setBuddy(box);
    row->addWidget(box);
    row->addStretch(1);
    bindPicker(box, model, asBinding(member));
    return box;
}

// Shows the one editor of `editors` that `which(record)` picks. The newly shown editor starts
// with an empty field and no caption; the hidden one keeps its list in the record.
template <class R, class Which>
void showOneOf(SettingsModel& model, QWidget* context, std::vector<DomainListEditor*> editors,
               Which which) {
    followRecord<R>(
        context, model,
        [editors, which, shown = std::optional<std::size_t>()](const R& record) mutable {
            const std::size_t chosen = which(record);
            if (shown == chosen) return;
            shown = chosen;
            for (std::size_t i = 0; i < editors.size(); ++i) {
                editors[i]->setVisible(i == chosen);
            }
            if (chosen < editors.size()) editors[chosen]->resetInput();
        });
}

}  // namespace velmora::app
