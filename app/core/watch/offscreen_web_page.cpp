/*
 * Sets up a page that may load and run its scripts but reach nothing beyond them. The constructor
 * switches off window, clipboard, full-screen, plugin, capture and sound features and connects
 * every permission-style request to a refusal, while the overrides answer new windows, file
 * choosers and script dialogs with an empty or negative result.
 */
#include "app/core/watch/offscreen_web_page.h"

#include <QWebEngineCertificateError>
#include <QWebEngineClientCertificateSelection>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineQuotaRequest>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineSettings>

namespace velmora::app {

OffscreenWebPage::OffscreenWebPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent) {
    QWebEngineSettings* s = settings();
    // JavaScript itself is left on; only what would reach the user's screen, clipboard or devices
    // is switched off.
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::AllowWindowActivationFromJavaScript, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    s->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
    s->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, true);
    // WebRTC then offers only public interface addresses, so a page cannot read the machine's
    // local network addresses through it.
    s->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
    // A load takes no keyboard focus, and a drop onto the frame does not navigate.
    s->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    // Icons are never shown; fetching them is traffic the user did not ask for.
    s->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    s->setAttribute(QWebEngineSettings::TouchIconsEnabled, false);
    // A failed load is reported as failed; the engine's own error page would only be text that
    // could be mistaken for the page's.
    s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    // mailto:, tel: and the like would start another program.
    s->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    // Muting also silences sound a script starts despite the gesture rule.
    setAudioMuted(true);

    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl& origin, Feature feature) {
                // Each feature a page asks for, such as camera, microphone or location, is refused
                // as soon as it is asked for.
                setFeaturePermission(origin, feature, PermissionDeniedByUser);
            });
    connect(this, &QWebEnginePage::fullScreenRequested, this,
            [](QWebEngineFullScreenRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::quotaRequested, this,
            [](QWebEngineQuotaRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
            [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
            [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::selectClientCertificate, this,
            [](QWebEngineClientCertificateSelection selection) { selection.selectNone(); });
    connect(this, &QWebEnginePage::certificateError, this,
            [](const QWebEngineCertificateError& error) {
                // The handler receives a const reference, so a copy is made to call
                // rejectCertificate; the copy answers the same pending error, and the load is
                // refused.
                QWebEngineCertificateError refused = error;
                refused.rejectCertificate();
            });
    // Authentication requests are left unanswered, which cancels them.
}

// Null refuses every window or tab a script or link asks for, so this page stays the only one.
QWebEnginePage* OffscreenWebPage::createWindow(WebWindowType) { return nullptr; }

QStringList OffscreenWebPage::chooseFiles(FileSelectionMode, const QStringList&,
                                          const QStringList&) {
    // An empty list cancels the chooser, so no local file is ever uploaded.
    return {};
}

// Alerts vanish unseen; confirm and prompt below return false as if the user cancelled, and prompt
// leaves result untouched.
void OffscreenWebPage::javaScriptAlert(const QUrl&, const QString&) {}

bool OffscreenWebPage::javaScriptConfirm(const QUrl&, const QString&) { return false; }

bool OffscreenWebPage::javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) {
    return false;
}

// Watched pages' console output is not ours to log.
void OffscreenWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                                const QString&) {}

}  // namespace velmora::app
