// Binding settings widgets to one field of one record held by SettingsModel.
//
// Every binder copies model -> widget at once and again whenever the record changes, with the
// widget's signals blocked, so that a programmatic update never writes back. It writes back only
// from the signals a user's action fires (clicked, idClicked, activated), each time as one edit
// of one record, which SettingsModel saves at once when it changed the record.
#pragma once

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QObject>
#include <QSignalBlocker>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "app/model/settings_model.h"
#include "shared/raw_enum.h"
#include "shared/record_fields.h"

namespace velmora::app {

// The editors' texts, looked up for translation in one context.
inline QString settingsText(const char* english) {
    return QCoreApplication::translate("velmora::app::SettingsEditors", english);
}

// The name a record declares for `member` in its fields(); empty when it declares none.
template <class R, class M>
std::string_view fieldName(M R::*member) {
    std::string_view name;
    forEachFieldOf<R>([&](const auto& field) {
        if constexpr (std::is_same_v<decltype(field.member), M R::*>) {
            if (field.member == member) name = field.name;
        }
    });
    return name;
}

// A two-way handle on one value of record R: a field, or a value derived from fields.
template <class R, class V>
struct FieldBinding {
    std::string_view name;  // the widget's object name, so pages and tests can find it
    std::function<V(const R&)> read;
    std::function<void(R&, const V&)> write;
};

template <class R, class M>
FieldBinding<R, M> bindingOf(M R::*member) {
    return {fieldName(member), [member](const R& record) { return record.*member; },
            [member](R& record, const M& value) { record.*member = value; }};
}

// Runs `apply(record)` now and after every change of R, for as long as `context` lives.
template <class R, class Apply>
void followRecord(QObject* context, SettingsModel& model, Apply apply) {
    apply(model.template get<R>());
    QObject::connect(&model, &SettingsModel::changed, context,
                     [&model, apply](SettingsKey key) mutable {
                         if (key == R::key) apply(model.template get<R>());
                     });
}

// One user action: one in-place edit of R.
template <class R, class V>
void writeBinding(SettingsModel& model, const FieldBinding<R, V>& binding, const V& value) {
    model.template modify<R>([&](R& record) { binding.write(record, value); });
}

inline void nameWidget(QObject* widget, std::string_view name) {
    if (!name.empty() && widget->objectName().isEmpty()) {
        widget->setObjectName(QString::fromUtf8(name.data(), qsizetype(name.size())));
    }
}

// A check box or any checkable button shows the Bool and writes it when clicked.
template <class R>
void bindToggle(QAbstractButton* button, SettingsModel& model, FieldBinding<R, bool> binding) {
    nameWidget(button, binding.name);
    button->setCheckable(true);
    followRecord<R>(button, model, [button, read = binding.read](const R& record) {
        const QSignalBlocker blocker(button);
        button->setChecked(read(record));
    });
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [&model, binding](bool checked) { writeBinding(model, binding, checked); });
}

template <class R>
void bindToggle(QAbstractButton* button, SettingsModel& model, bool R::*member) {
    bindToggle(button, model, bindingOf(member));
}

// The group's button ids are the positions of the enumeration's cases, in case order.
template <class R, RawValueEnum E>
void bindChoice(QButtonGroup* group, SettingsModel& model, FieldBinding<R, E> binding) {
    constexpr auto cases = allCases<E>();
    followRecord<R>(group, model, [group, read = binding.read, cases](const R& record) {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            QAbstractButton* button = group->button(int(i));
            if (button == nullptr) continue;
            const QSignalBlocker blocker(button);
            if (cases[i] == read(record)) button->setChecked(true);
        }
    });
    QObject::connect(group, &QButtonGroup::idClicked, group, [&model, binding, cases](int id) {
        if (id >= 0 && std::size_t(id) < cases.size()) writeBinding(model, binding, cases[id]);
    });
}

template <class R, RawValueEnum E>
void bindChoice(QButtonGroup* group, SettingsModel& model, E R::*member) {
    bindChoice(group, model, bindingOf(member));
}

// How a value travels in a combo box item's data.
inline QVariant itemValue(double value) { return value; }
inline QVariant itemValue(const std::string& value) { return QString::fromStdString(value); }
template <RawValueEnum E>
QVariant itemValue(E value) {
    return QString::fromUtf8(rawValue(value).data(), qsizetype(rawValue(value).size()));
}

template <class V>
V valueOfItem(const QVariant& data) {
    if constexpr (std::is_same_v<V, double>) {
        return data.toDouble();
    } else if constexpr (std::is_same_v<V, std::string>) {
        return data.toString().toStdString();
    } else {
        return parseRawValue<V>(data.toString().toStdString()).value_or(V{});
    }
}

// The item whose data equals the value is selected; a value no item holds selects none, and
// stays stored until the user picks an item.
template <class R, class V>
void bindPicker(QComboBox* box, SettingsModel& model, FieldBinding<R, V> binding) {
    nameWidget(box, binding.name);
    followRecord<R>(box, model, [box, read = binding.read](const R& record) {
        const QSignalBlocker blocker(box);
        const QVariant wanted = itemValue(read(record));
        int found = -1;
        for (int i = 0; i < box->count() && found < 0; ++i) {
            const QVariant data = box->itemData(i);
            if (data.isValid() && data == wanted) found = i;
        }
        box->setCurrentIndex(found);
    });
    QObject::connect(box, &QComboBox::activated, box, [box, &model, binding](int index) {
        const QVariant data = box->itemData(index);
        if (data.isValid()) writeBinding(model, binding, valueOfItem<V>(data));
    });
}

template <class R, class V>
void bindPicker(QComboBox* box, SettingsModel& model, V R::*member) {
    bindPicker(box, model, bindingOf(member));
}

// Enabled exactly while `when(record)` holds; disabled controls stay visible.
template <class R, class When>
void enableWhile(QWidget* widget, SettingsModel& model, When when) {
    followRecord<R>(widget, model,
                    [widget, when](const R& record) { widget->setEnabled(bool(when(record))); });
}

template <class R>
void enableWhile(QWidget* widget, SettingsModel& model, bool R::*member) {
    enableWhile<R>(widget, model, [member](const R& record) { return record.*member; });
}

// Shown exactly while `when(record)` holds. `widget` must already have its parent, or showing it
// would open a window.
template <class R, class When>
void showWhile(QWidget* widget, SettingsModel& model, When when) {
    followRecord<R>(widget, model,
                    [widget, when](const R& record) { widget->setVisible(bool(when(record))); });
}

}  // namespace velmora::app
