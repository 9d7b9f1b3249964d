// A stand-in for the settings editors: every tool gets a page of one text field, so that the
// shell's tests see what becomes of an editor's unsaved text without depending on the editors.
#include <QLineEdit>

#include "app/ui/pages/settings_editor_factory.h"

namespace velmora::app {

QWidget* makeSettingsEditor(Module module, AppModel&, QWidget* parent) {
    // The tools without settings get no editor, as in the app.
    switch (module) {
        case Module::fullPageScreenshot:
        case Module::savePage:
        case Module::annotations:
        case Module::drawerly:
        case Module::metronel:
        case Module::hueprobe:
            return nullptr;
        default:
            break;
    }
    auto* field = new QLineEdit(parent);
    field->setObjectName("standInEditor");
    return field;
}

}  // namespace velmora::app
