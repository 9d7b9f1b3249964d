// The tools' settings editors, each made on the app's SettingsModel, which must outlive it.
#pragma once

#include <QLocale>

#include "app/core/catalogue/module.h"

class QWidget;

namespace velmora::app {

class SettingsModel;

QWidget* makeDuskveilEditor(SettingsModel& model, QWidget* parent);
QWidget* makeCookieEditor(SettingsModel& model, QWidget* parent);
QWidget* makeLoupellaEditor(SettingsModel& model, QWidget* parent);

QWidget* makeSinistrelEditor(SettingsModel& model, QWidget* parent);
QWidget* makePrywardEditor(SettingsModel& model, QWidget* parent);
QWidget* makeTabSuspenderEditor(SettingsModel& model, QWidget* parent);

// `locale` gives the first weekday, the day names and the time format.
QWidget* makeStillhourEditor(SettingsModel& model, QWidget* parent,
                             const QLocale& locale = QLocale());

QWidget* makeVeilpickEditor(SettingsModel& model, QWidget* parent);
QWidget* makeYouTubeEditor(SettingsModel& model, QWidget* parent);
QWidget* makeLassolyEditor(SettingsModel& model, QWidget* parent);
QWidget* makeConverterEditor(SettingsModel& model, QWidget* parent);

// The editor of a tool whose editor needs nothing but the settings; null for every other tool.
QWidget* makeRecordEditor(Module module, SettingsModel& settings, QWidget* parent);

}  // namespace velmora::app
