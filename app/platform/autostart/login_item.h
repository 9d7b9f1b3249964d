// Whether the app opens by itself when the user logs in.
#pragma once

#include <QString>

#include <memory>

namespace velmora::app {

class LoginItem {
  public:
    virtual ~LoginItem() = default;

    // True when the app is set to open at login.
    virtual bool isEnabled() const = 0;

    // Sets the app to open at login or not. False when that could not be done; isEnabled()
    // then tells what really holds.
    virtual bool setEnabled(bool enabled) = 0;
};

// An XDG autostart entry, "velmora.desktop" in `autostartFolder`, that starts `executable` in
// the background. An entry of that name counts as enabled unless it is switched off (Hidden=true,
// or X-GNOME-Autostart-enabled=false).
class XdgAutostartLoginItem final : public LoginItem {
  public:
    XdgAutostartLoginItem(QString autostartFolder, QString executable);

    bool isEnabled() const override;
    bool setEnabled(bool enabled) override;

    QString entryPath() const;

  private:
    QString folder_;
    QString executable_;
};

// The entry's text; empty when `executable` cannot be written in an Exec line (a relative path,
// or one with a line break or other control character).
QString autostartEntry(const QString& executable);

// The entry in $XDG_CONFIG_HOME/autostart for this very executable.
std::unique_ptr<LoginItem> makeSystemLoginItem();

}  // namespace velmora::app
