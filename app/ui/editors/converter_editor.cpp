// Unit, currency and time-zone conversion of selected text.
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeZone>
#include <QVBoxLayout>

#include <vector>

#include "app/core/catalogue/catalogue_hosts.h"
#include "app/ui/controls/accessible_text.h"
#include "app/ui/controls/card.h"
#include "app/ui/controls/settings_card.h"
#include "app/ui/controls/settings_controls.h"
#include "app/ui/editors/converter_labels.h"
#include "app/ui/editors/settings_editors.h"
#include "shared/records/converter_settings.h"

namespace velmora::app {
namespace {

using S = ConverterSettings;

// One item per entry of kConverterCurrencies, in the same order. Each shows currencyLabel's text
// and stores the bare code, so "EGP" is the stored value.
std::vector<PickerItem> currencyItems() {
    std::vector<PickerItem> items;
    for (const char* code : kConverterCurrencies) {
        const QString value = QString::fromLatin1(code);
        items.push_back({currencyLabel(value), value});
    }
    return items;
}

// This computer's zone (the empty value), a separator, then every zone the system knows.
std::vector<PickerItem> timeZoneItems() {
    std::vector<PickerItem> items;
    items.push_back(
        {settingsText("This Computer (%1)").arg(QString::fromUtf8(QTimeZone::systemTimeZoneId())),
         QString()});
    // The default-constructed item is the separator that follows the first entry.
    items.push_back({});
    // Zones are listed in the order Qt returns them. Each value is the identifier itself, and the
    // label only swaps underscores for spaces.
    for (const QByteArray& id : QTimeZone::availableTimeZoneIds()) {
        const QString value = QString::fromUtf8(id);
        items.push_back({timeZoneLabel(value), value});
    }
    return items;
}

// Two segments, one per unit system, side by side without a gap.
void addUnits(QVBoxLayout* column, SettingsModel& model) {
    // The row is a widget of its own so that it can carry an object name and the description set
    // at the end.
    auto* line = new QWidget;
    column->addWidget(line);
    line->setObjectName("unitSystem");
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(settingsText("Units"), line);
    markAsFormLabel(title);
    row->addWidget(title);
    auto* segmentRow = new QHBoxLayout;
    // Zero spacing makes the two buttons touch and read as one segmented control.
    segmentRow->setSpacing(0);
    auto* segments = new QButtonGroup(line);
    int id = 0;
    for (const char* text : {"Metric (km, kg, °C)", "Imperial (mi, lb, °F)"}) {
        auto* segment = new QPushButton(settingsText(text), line);
        segment->setCheckable(true);
        readAsRadioButton(segment);
        // Ids 0 and 1 follow the order of the texts, so metric is 0 and imperial is 1 when
        // bindChoice ties the group to unitSystem.
        segments->addButton(segment, id++);
        segmentRow->addWidget(segment);
    }
    row->addLayout(segmentRow);
    // The trailing stretch keeps the title and segments at the left edge.
    row->addStretch(1);
    bindChoice(segments, model, &S::unitSystem);
    // The title says what the two choices are about.
    describeAsPartOf(line, title->text());
}

}  // namespace

// No control here is ever disabled; the app only stores the choices.
QWidget* makeConverterEditor(SettingsModel& model, QWidget* parent) {
    auto [card, column] = settingsCard(parent);
    addToggle(column, "Show conversions when I select text", model, &S::enabled);
    addPicker(column, "My currency", currencyItems(), model, &S::homeCurrency);
    addPicker(column, "My time zone", timeZoneItems(), model, &S::homeTimeZone);
    addUnits(column, model);
    // The divider separates the local choices above from the network option below.
    column->addWidget(makeDivider(card));
    addToggle(column, "Download exchange rates once a day", model, &S::currencyRates);
    // The note names the host the rates are fetched from, taken from kExchangeRateHost.
    column->addWidget(makeNote(
        settingsText("Rates come from %1 (Exchange Rate API). Only the request itself is sent — "
                     "nothing about you or the pages you visit.")
            .arg(QLatin1String(kExchangeRateHost)),
        card));
    return card;
}

}  // namespace velmora::app
