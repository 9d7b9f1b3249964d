// One watched page in the page-watching editor: its switch, name, address, interval, check and
// stop buttons, and a status line.
#pragma once

#include <QDateTime>
#include <QWidget>

#include <string>

#include "shared/records/vigilon_settings.h"

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QToolButton;

namespace velmora::app {

class BusyIndicator;
class OneLineLabel;

// Shows one page and reports the user's actions on it; it never writes anything itself.
class WatchedPageRow : public QWidget {
    Q_OBJECT
  public:
    explicit WatchedPageRow(QWidget* parent = nullptr);

    // Shows `page` in place, without touching focus or firing the action signals.
    void setPage(const Vigilon& page, bool checking, const QDateTime& now);
    const std::string& pageID() const { return pageID_; }

  signals:
    void enabledToggled(bool enabled);
    void intervalChosen(double minutes);
    void checkRequested();
    void deleteRequested();

  private:
    QCheckBox* enabled_;
    OneLineLabel* name_;
    OneLineLabel* url_;
    QComboBox* interval_;
    BusyIndicator* checking_;
    QToolButton* check_;
    QToolButton* delete_;
    QWidget* partOfPage_;
    QLabel* checked_;
    QLabel* changed_;
    std::string pageID_;
};

// The intervals offered, in minutes, in the order of the picker.
inline constexpr double kMonitorIntervals[] = {15, 60, 360, 1440};

}  // namespace velmora::app
