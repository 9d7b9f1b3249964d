// Which settings editor a tool's page shows.
#pragma once

#include "app/core/catalogue/module.h"

class QWidget;

namespace velmora::app {

class AppModel;

// The settings editor of `module`, owned by `parent`; null for the tools that have no settings.
// `model` must outlive the editor.
QWidget* makeSettingsEditor(Module module, AppModel& model, QWidget* parent);

}  // namespace velmora::app
