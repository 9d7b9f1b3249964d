// The page-watching tool's settings: the watched pages, and what keeps watching alive.
#pragma once

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "shared/records/vigilon_settings.h"
#include "shared/settings_key.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace velmora::app {

class AppPreferences;
class LoginItem;
class WatchedPageRow;
class SettingsModel;
class TrayAvailability;
class UserNotificationCenter;
class VigilonEngine;

// Every user action assigns the watched-page record once; changes made elsewhere update the
// rows in place, and rows are rebuilt only when the set of pages changes.
class VigilonSettingsView : public QWidget {
    Q_OBJECT
  public:
    // Every reference must outlive the view; the view owns `loginItem`.
    VigilonSettingsView(SettingsModel& settings, VigilonEngine& engine,
                        UserNotificationCenter& notifications, AppPreferences& preferences,
                        TrayAvailability& tray, std::unique_ptr<LoginItem> loginItem,
                        QWidget* parent = nullptr);
    ~VigilonSettingsView() override;

    // Adds the typed address (trimmed of spaces and tabs) when it is an http-like URL, and
    // checks it at once; anything else is left in the field.
    void addMonitor();
    // Checks one page, enabled or not.
    void check(const std::string& pageID);
    // Checks every enabled page, in stored order.
    void checkAll();
    void remove(const std::string& pageID);
    // Registers or unregisters opening at login; on failure the toggle shows the real state.
    void setOpenAtLogin(bool open);
    void requestNotifications();

  private:
    void refresh();
    void refreshChecking();
    void updateWatchButton();
    // Where the desktop has no tray, the tray setting keeps its stored value and says so.
    void showTrayAvailability(bool available);
    // One assignment of the record with the page `pageID` changed by `edit`; nothing when the
    // page is gone.
    template <class Edit>
    void editPage(const std::string& pageID, Edit&& edit);
    // Starts the engine on the pages with these ids, in stored order, on the next turn of the
    // event loop.
    void startCheck(std::vector<Vigilon> pages);

    SettingsModel& settings_;
    VigilonEngine& engine_;
    UserNotificationCenter& notifications_;
    AppPreferences& preferences_;
    std::unique_ptr<LoginItem> loginItem_;

    QLabel* emptyText_;
    QWidget* rowsBox_;
    QVBoxLayout* rows_;
    std::vector<WatchedPageRow*> watchedPageRows_;
    QLineEdit* newURL_;
    QPushButton* watch_;
    QPushButton* checkAll_;
    QCheckBox* showMenuBarItem_;
    QLabel* noTray_;
    QCheckBox* openAtLogin_;
};

// True when `text`, exactly as typed, is a URL whose scheme begins with "http".
bool isWatchableAddress(const QString& text);

}  // namespace velmora::app
