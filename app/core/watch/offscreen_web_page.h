// A web page that only loads and runs its scripts: it opens no windows, shows no dialogs, is
// granted no device or storage permission, launches no other program and plays no sound.
#pragma once

#include <QWebEnginePage>

namespace velmora::app {

class OffscreenWebPage final : public QWebEnginePage {
    Q_OBJECT
  public:
    OffscreenWebPage(QWebEngineProfile* profile, QObject* parent = nullptr);

  protected:
    QWebEnginePage* createWindow(WebWindowType type) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                            const QStringList& acceptedMimeTypes) override;
    void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg,
                          const QString& defaultValue, QString* result) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int lineNumber, const QString& sourceID) override;
};

}  // namespace velmora::app
