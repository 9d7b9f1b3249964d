// The page elements the user hid with Veilpick, by host; the app only shows them again.
#pragma once

#include <QWidget>

#include <map>
#include <string>
#include <vector>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace velmora::app {

class SettingsModel;

class VeilpickEditor : public QWidget {
    Q_OBJECT
  public:
    VeilpickEditor(SettingsModel& model, QWidget* parent = nullptr);

    // Removes every entry equal to `selector` from the host's list, keeping the others in
    // order; a host left without selectors is removed. One edit of the record.
    void showSelector(const std::string& selector, const std::string& host);
    // Removes the host and all its selectors. One edit of the record.
    void showAll(const std::string& host);

    // The hosts shown, in their order.
    std::vector<std::string> shownHosts() const;
    // A host's group; null when it has none.
    QWidget* group(const std::string& host) const;

  private:
    struct Group {
        QWidget* box = nullptr;
        QToolButton* expander = nullptr;
        QLabel* count = nullptr;
        QWidget* content = nullptr;
        QVBoxLayout* lines = nullptr;
        std::vector<std::string> selectors;
    };

    void showRules();
    Group makeGroup(const std::string& host);
    void showSelectors(Group& group, const std::string& host,
                       const std::vector<std::string>& selectors);

    SettingsModel& model_;
    QLabel* empty_;
    QVBoxLayout* groupsLayout_;
    std::map<std::string, Group> groups_;
};

}  // namespace velmora::app
