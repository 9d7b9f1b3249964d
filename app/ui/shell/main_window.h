// The app's one main window: the content view under the app's menus.
#pragma once

#include <QMainWindow>

class QAction;

namespace velmora::app {

class AppModel;
class BrowserIntegration;
class ContentView;

class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    // At the standard font size; wider by what the sidebar gains at a larger one.
    static constexpr QSize kDefaultSize{980, 700};

    // `model` and `browser` must outlive the window. `quit` ends the app.
    MainWindow(AppModel& model, BrowserIntegration& browser, QWidget* parent = nullptr);

    ContentView* content() const { return content_; }
    // The app menu's "Check for Updates…", disabled while a check runs.
    QAction* checkForUpdatesAction() const { return checkForUpdates_; }

  private:
    void makeMenus();
    void showAbout();
    // "Velmora — <page>", after the page the content shows.
    void showPageTitle();

    AppModel& model_;
    ContentView* content_;
    QAction* checkForUpdates_ = nullptr;
};

}  // namespace velmora::app
