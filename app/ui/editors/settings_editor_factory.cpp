/*
 * Chooses the settings editor for a tool. makeRecordEditor builds the editors that need only the
 * SettingsModel; makeSettingsEditor tries it first and then builds the views that need more of the
 * AppModel. Both return null for a module they do not handle, so a caller must handle null. Each
 * editor is created with `parent` as its Qt parent.
 */
#include "app/ui/pages/settings_editor_factory.h"

#include <memory>

#include "app/core/app_model/app_model.h"
#include "app/platform/autostart/login_item.h"
#include "app/platform/calendar/calendar_store.h"
#include "app/ui/editors/quillrun/quillrun_settings_view.h"
#include "app/ui/editors/relaypost_editor.h"
#include "app/ui/editors/settings_editors.h"
#include "app/ui/editors/snippets/snippets_settings_view.h"
#include "app/ui/editors/vigilon/vigilon_settings_view.h"

namespace velmora::app {

// Every case passes the same settings and parent; the default returns null so that
// makeSettingsEditor can go on to its own switch.
QWidget* makeRecordEditor(Module module, SettingsModel& settings, QWidget* parent) {
    switch (module) {
        case Module::duskveil:
            return makeDuskveilEditor(settings, parent);
        case Module::sinistrel:
            return makeSinistrelEditor(settings, parent);
        case Module::crumbgate:
            return makeCookieEditor(settings, parent);
        case Module::reelsweep:
            return makeYouTubeEditor(settings, parent);
        case Module::veilpick:
            return makeVeilpickEditor(settings, parent);
        case Module::loupella:
            return makeLoupellaEditor(settings, parent);
        case Module::tabSuspender:
            return makeTabSuspenderEditor(settings, parent);
        case Module::lassoly:
            return makeLassolyEditor(settings, parent);
        case Module::stillhour:
            return makeStillhourEditor(settings, parent);
        case Module::converter:
            return makeConverterEditor(settings, parent);
        case Module::pryward:
            return makePrywardEditor(settings, parent);
        default:
            return nullptr;
    }
}

QWidget* makeSettingsEditor(Module module, AppModel& model, QWidget* parent) {
    // The second switch is reached only when makeRecordEditor returned null, so a module handled
    // there is never built here.
    if (QWidget* editor = makeRecordEditor(module, model.settings(), parent)) return editor;
    // The editors that need more of the app than its settings.
    switch (module) {
        case Module::relaypost:
            // The user asking from this page is the user granting; the grant is remembered in
            // the app's preferences, where the send processor's store reads it.
            return new RelaypostEditor(model.makeCalendarStore(AccessRequester::user), parent);
        case Module::snippets:
            return new SnippetsSettingsView(model.settings(), parent);
        case Module::vigilon:
            // A new system login item is made on each call and given to the view.
            return new VigilonSettingsView(model.settings(), model.monitors(),
                                           model.notifications(), model.preferences(), model.tray(),
                                           makeSystemLoginItem(), parent);
        case Module::quillrun:
            // The view receives the whole model rather than only the settings.
            return new QuillrunSettingsView(model, parent);
        default:
            return nullptr;
    }
}

}  // namespace velmora::app
