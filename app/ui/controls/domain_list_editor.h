// Edits a list of site host names that is one field of a settings record.
#pragma once

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "app/ui/controls/settings_binder.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace velmora::app {

class SettingsModel;

// A title, an input field with "Add", an error caption, and one row per site with a remove
// button. Sites are added through normalizedHost(); the list is shown as stored.
class DomainListEditor : public QWidget {
    Q_OBJECT
  public:
    using Read = std::function<std::vector<std::string>()>;
    // Assigns the whole list: one edit of the record, saved at once.
    using Write = std::function<void(std::vector<std::string>)>;

    DomainListEditor(const QString& title, SettingsModel& model, SettingsKey key, Read read,
                     Write write, QWidget* parent = nullptr);

    // The typed text as a host: nothing typed that is a host shows the caption and keeps the
    // text; a host already listed writes nothing; a new one is written with the list sorted by
    // code point. The field is cleared in both of the latter cases.
    void add();
    // Writes the list without any entry equal to `site`, the others in their order.
    void remove(const std::string& site);

    QString input() const;
    bool isInvalid() const;
    // Empty input, no caption: how an editor starts when it is shown.
    void resetInput();

    // The sample address of the placeholder and the caption.
    static constexpr const char* kSampleSite = "example.com";

  private:
    void showDomains(const std::vector<std::string>& domains);
    void setInvalid(bool invalid);

    Read read_;
    Write write_;
    QLineEdit* field_;
    QPushButton* addButton_;
    QLabel* caption_;
    QLabel* empty_;
    QWidget* rows_;
    QVBoxLayout* rowsLayout_;
    std::vector<std::string> shown_;
    std::vector<QWidget*> siteRows_;
    bool hasShown_ = false;
};

// A DomainListEditor on `member` of record R.
template <class R>
DomainListEditor* domainListEditor(const char* title, SettingsModel& model,
                                   std::vector<std::string> R::*member, QWidget* parent) {
    auto* editor = new DomainListEditor(
        settingsText(title), model, R::key,
        [&model, member] { return model.template get<R>().*member; },
        [&model, member](std::vector<std::string> sites) {
            model.template modify<R>([&](R& record) { record.*member = std::move(sites); });
        },
        parent);
    nameWidget(editor, fieldName(member));
    return editor;
}

}  // namespace velmora::app
