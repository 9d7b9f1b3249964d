// The text-snippet tool's settings: the switch and the list of snippets.
#pragma once

#include <QWidget>

#include <set>
#include <string>
#include <vector>

#include "shared/records/snippet_settings.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace velmora::app {

class SettingsModel;
class SnippetRow;

// Every user action assigns the snippets record once; changes made elsewhere update the rows
// in place, and rows are rebuilt only when the set of snippets changes.
class SnippetsSettingsView : public QWidget {
    Q_OBJECT
  public:
    // `settings` must outlive the view.
    explicit SnippetsSettingsView(SettingsModel& settings, QWidget* parent = nullptr);

    // Appends a snippet with a fresh id and empty trigger and text.
    void addSnippet();
    // Removes every snippet with this id.
    void deleteSnippet(const std::string& snippetID);

  private:
    void refresh();
    template <class Edit>
    void editSnippet(const std::string& snippetID, Edit&& edit);

    SettingsModel& settings_;
    QCheckBox* enabled_;
    QLabel* emptyText_;
    QWidget* rowsBox_;
    QVBoxLayout* rows_;
    QPushButton* addButton_;
    std::vector<SnippetRow*> snippetRows_;
};

// The non-empty triggers that occur more than once, compared exactly (no trimming, no folding).
std::set<std::string> duplicateTriggers(const std::vector<Snippet>& items);

}  // namespace velmora::app
