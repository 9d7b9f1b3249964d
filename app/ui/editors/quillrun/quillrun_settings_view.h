// The user-script tool's settings: the switch, the scripts with their own switches, and the
// code of the selected one with what its header says.
#pragma once

#include <QWidget>

#include <string>

class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QStackedWidget;
class QToolButton;

namespace velmora::app {

class AppModel;
class CodeEditor;
class LineLimitedLabel;
class SettingsModel;

// Every user action assigns the scripts record once, except an edit of the code, which assigns
// the code and then its time of change. Changes made elsewhere update the list and the editor
// in place: the code being typed is replaced only when the stored code differs from it.
class QuillrunSettingsView : public QWidget {
    Q_OBJECT
  public:
    // `model` must outlive the view.
    explicit QuillrunSettingsView(AppModel& model, QWidget* parent = nullptr);

    // Appends a script from the template (fresh id, enabled, changed now) and selects it.
    void newScript();
    // Removes the selected script and selects the first one left; nothing when none is selected.
    void deleteSelected();

    // The id of the selected script; empty when none is, or it may name a script that is gone.
    const std::string& selectedID() const { return selectedID_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    // On each showing: a pending request for a new script is served, else the first script is
    // selected when nothing is.
    void handleAppear();
    void handlePendingNewScript(bool pending);
    void setCode(const QString& code);
    void select(std::string id);
    void refresh();
    void refreshList();
    void refreshPane();

    AppModel& model_;
    SettingsModel& settings_;
    std::string selectedID_;
    // The script whose code the editor holds, with its undo history.
    std::string editedID_;
    bool appeared_ = false;

    QCheckBox* enabled_;
    QListWidget* list_;
    QToolButton* delete_;
    QStackedWidget* pane_;
    CodeEditor* editor_;
    QLabel* feedbackIcon_;
    LineLimitedLabel* feedback_;
};

}  // namespace velmora::app
