// The "Get Started" page: how to turn the extensions on, and which of them are on.
#pragma once

#include <QScrollArea>

#include <optional>
#include <vector>

#include "app/core/catalogue/velmora_extension.h"
#include "app/core/extensions/extension_status_model.h"

class QLabel;
class QPushButton;

namespace velmora::app {

class AppModel;
class BrowserIntegration;
class ExtensionRow;

// Reads the extension states and asks for refreshes; writes no settings.
class SetupView : public QScrollArea {
    Q_OBJECT
  public:
    // `model` and `browser` must outlive the page.
    SetupView(AppModel& model, BrowserIntegration& browser, QWidget* parent = nullptr);

    // Shows the browser's settings of the first extension that is not on (the first of all
    // when every one is on).
    void openBrowserExtensions();
    // Starts one more refresh of the states; nothing is disabled meanwhile.
    void refresh();

    // The extension "Open Browser Extensions" would open for `states`.
    static VelmoraExtension extensionToTurnOn(const ExtensionStatusModel::States& states);

  private:
    QWidget* makeHeader();
    QWidget* makeStepsCard();
    QWidget* makeExtensionsCard();
    void showStates();

    AppModel& model_;
    BrowserIntegration& browser_;
    std::vector<ExtensionRow*> rows_;
    QPushButton* open_ = nullptr;
    QLabel* count_ = nullptr;
};

}  // namespace velmora::app
