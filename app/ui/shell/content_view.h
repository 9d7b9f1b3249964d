// The main window's content: the sidebar, and the selected page under the update banner.
#pragma once

#include <QWidget>

#include <optional>

#include "app/core/app_model/destination.h"

class QVBoxLayout;

namespace velmora::app {

class AppModel;
class BrowserIntegration;
class Sidebar;
class UpdateBanner;

// Keeps the extensions' states and the settings fresh while it exists: it refreshes the states
// when first shown, and reloads the settings and refreshes the states whenever the application
// becomes active.
class ContentView : public QWidget {
    Q_OBJECT
  public:
    // `model` and `browser` must outlive the view.
    ContentView(AppModel& model, BrowserIntegration& browser, QWidget* parent = nullptr);

    Sidebar* sidebar() const { return sidebar_; }
    UpdateBanner* banner() const { return banner_; }
    // The page the detail column shows now.
    QWidget* page() const { return page_; }

    // What activation does: reload the settings at once, then refresh the states.
    void applicationBecameActive();

  signals:
    // Another page took the detail column; its window title names it.
    void pageChanged();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    // Which page a selection shows: none and the setup page share one.
    static Destination pageFor(const std::optional<Destination>& selection);
    void showSelectedPage();

    AppModel& model_;
    BrowserIntegration& browser_;
    Sidebar* sidebar_;
    UpdateBanner* banner_;
    QVBoxLayout* detail_;
    QWidget* page_ = nullptr;
    std::optional<Destination> shownPage_;
    bool appeared_ = false;
};

}  // namespace velmora::app
