// The focus tool's editor: the on/off toggle and manual session, weekly schedules, and the
// blocked sites.
#pragma once

#include <QLocale>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace velmora::app {

class FocusScheduleRow;
class SettingsModel;

class StillhourEditor : public QWidget {
    Q_OBJECT
  public:
    // The current time in milliseconds since 1970.
    using Clock = std::function<double()>;

    StillhourEditor(SettingsModel& model, const QLocale& locale, Clock now,
                    QWidget* parent = nullptr);

    // Each is one edit of the record.
    void startSession(int minutes);
    void endSession();
    void addSchedule();
    void deleteSchedule(const std::string& id);

    // The rows, in the order of the stored schedules.
    const std::vector<FocusScheduleRow*>& rows() const { return rows_; }
    // Whether the Focus card shows a running session.
    bool showsSession() const;
    QString sessionText() const;

  protected:
    // The session's state is decided whenever the card is drawn anew; no timer redraws it.
    void showEvent(QShowEvent* event) override;

  private:
    void showSessionState();
    void showSchedules();

    SettingsModel& model_;
    QLocale locale_;
    Clock now_;
    QWidget* running_;
    QLabel* runningText_;
    QWidget* idle_;
    QPushButton* addSchedule_;
    QLabel* noSchedules_;
    QVBoxLayout* rowsLayout_;
    std::vector<FocusScheduleRow*> rows_;
    std::vector<std::string> rowIds_;
};

}  // namespace velmora::app
