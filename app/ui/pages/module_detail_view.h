// The page of one tool: header, browser status, settings editor, steps and privacy note.
#pragma once

#include <QScrollArea>

#include "app/core/catalogue/module.h"

class QLabel;
class QPushButton;

namespace velmora::app {

class AppModel;
class BrowserIntegration;

// Keeps no state of its own: the main window builds a new page whenever the selected tool
// changes, so nothing typed into one tool's editor carries over to another's.
class ModuleDetailView : public QScrollArea {
    Q_OBJECT
  public:
    // `model` and `browser` must outlive the page.
    ModuleDetailView(Module module, AppModel& model, BrowserIntegration& browser,
                     QWidget* parent = nullptr);

    Module module() const { return module_; }
    // The tool's settings editor; null for the tools that have no settings.
    QWidget* settingsEditor() const { return editor_; }

    // Asks the browser to show the settings of the tool's extension; reports nothing.
    void openBrowserExtensions();

  private:
    QWidget* makeHeader();
    QWidget* makeStatusBox();
    QWidget* makeHowTo();
    QWidget* makePrivacyNote();
    void showStatus();

    Module module_;
    AppModel& model_;
    BrowserIntegration& browser_;
    QWidget* editor_ = nullptr;
    QLabel* statusSymbol_ = nullptr;
    QLabel* statusTitle_ = nullptr;
    QPushButton* statusButton_ = nullptr;
};

}  // namespace velmora::app
