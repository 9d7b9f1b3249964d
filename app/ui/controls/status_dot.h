// The on/off dot of a sidebar row.
#pragma once

#include <QColor>
#include <QWidget>

#include "app/core/extensions/extension_status_model.h"

namespace velmora::app {

// Unknown reads and looks exactly like disabled: the app cannot tell them apart for the user.
class StatusDot : public QWidget {
    Q_OBJECT
  public:
    explicit StatusDot(ExtensionStatusModel::State state = ExtensionStatusModel::State::unknown,
                       QWidget* parent = nullptr);

    ExtensionStatusModel::State state() const { return state_; }
    // `browser`: where the state source found the extension, empty when it found it nowhere.
    void setState(ExtensionStatusModel::State state, const QString& browser = {});

    // What the dot says in words: its tooltip, and what a screen reader hears for it.
    QString text() const { return accessibleName(); }

    // The fill the dot is painted with for its state.
    QColor color() const;

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    ExtensionStatusModel::State state_;
    QString browser_;
};

// What a dot in `state` says: "On in Chromium", "Off in your browser". `browser` is where the
// state source found the extension, empty when it found it nowhere.
QString statusText(ExtensionStatusModel::State state, const QString& browser);

// The browser to name in a text about `extension`: the one the state source found it in, else
// "your browser".
QString browserNameFor(const ExtensionStatusModel& status, VelmoraExtension extension);

// Why a button that opens the browser's extension page is disabled.
QString noBrowserInstalledText();

}  // namespace velmora::app
