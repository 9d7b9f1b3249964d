/*
 * Shows the page elements hidden with Veilpick as one collapsible group per host, and only lets
 * the user remove them, one selector at a time or a whole host at once. Each removal is one modify
 * of VeilpickSettings. The record callback then runs showRules, which compares groups_ with the
 * record's host map: it deletes groups whose host is gone and inserts new ones at their sorted
 * place. showSelectors rebuilds a group's lines only when its selector list differs, so surviving
 * groups keep their expanded state. SelectorLabel draws each selector in a monospaced font, cut in
 * the middle when it does not fit.
 */
#include "app/ui/editors/veilpick_editor.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "app/model/settings_model.h"
#include "app/ui/controls/accessible_text.h"
#include "app/ui/controls/card.h"
#include "app/ui/controls/reading_order.h"
#include "app/ui/controls/settings_card.h"
#include "app/ui/controls/settings_controls.h"
#include "app/ui/editors/settings_editors.h"
#include "shared/records/veilpick_settings.h"

namespace velmora::app {
namespace {

using S = VeilpickSettings;

// The selector on one line, cut in the middle when it does not fit, always left to right.
class SelectorLabel : public QLabel {
  public:
    // full_ keeps the whole selector while the label shows a shortened copy; the tooltip shows the
    // full text.
    SelectorLabel(const QString& selector, QWidget* parent) : QLabel(parent), full_(selector) {
        setLayoutDirection(Qt::LeftToRight);
        setTextFormat(Qt::PlainText);
        setToolTip(selector);
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        // Sets the monospaced font slightly smaller, at 93% of the label's current point size.
        mono.setPointSizeF(font().pointSizeF() * 0.93);
        setFont(mono);
        setMinimumWidth(40);
        // The ignored horizontal policy lets a long selector shrink instead of widening the card;
        // 40 pixels is the floor.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setText(full_);
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        // The elided text is always made from full_ and not from the current text, so widening the
        // label brings back the cut characters.
        setText(fontMetrics().elidedText(full_, Qt::ElideMiddle, width()));
        QLabel::resizeEvent(event);
    }

  private:
    QString full_;
};

}  // namespace

VeilpickEditor::VeilpickEditor(SettingsModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto [card, column] = makeCard("Hidden elements", this);
    outer->addWidget(card);
    empty_ = new QLabel(
        settingsText(
            "Nothing hidden yet. Use the Veilpick icon in your browser to pick something."),
        card);
    empty_->setWordWrap(true);
    useSecondaryColour(empty_);
    column->addWidget(empty_);
    auto* groups = new QWidget(card);
    groupsLayout_ = new QVBoxLayout(groups);
    groupsLayout_->setContentsMargins(0, 0, 0, 0);
    column->addWidget(groups);
    // The callback ignores the record it is passed; showRules rereads it from the model.
    followRecord<S>(this, model, [this](const S&) { showRules(); });
}

void VeilpickEditor::showSelector(const std::string& selector, const std::string& host) {
    model_.modify<S>([&](S& s) {
        const auto found = s.rules.find(host);
        // With no such host, the lambda leaves the record unchanged.
        if (found == s.rules.end()) return;
        // std::erase removes every copy of the selector and keeps the others in order.
        std::erase(found->second, selector);
        // Removing the emptied host makes showRules delete its group instead of keeping an empty
        // one.
        if (found->second.empty()) s.rules.erase(found);
    });
}

void VeilpickEditor::showAll(const std::string& host) {
    model_.modify<S>([&](S& s) { s.rules.erase(host); });
}

std::vector<std::string> VeilpickEditor::shownHosts() const {
    std::vector<std::string> hosts;
    // groups_ is a std::map with the same keys as the rules, so the hosts come out in the same
    // byte order as the groups on screen.
    for (const auto& [host, group] : groups_) hosts.push_back(host);
    return hosts;
}

QWidget* VeilpickEditor::group(const std::string& host) const {
    const auto found = groups_.find(host);
    return found == groups_.end() ? nullptr : found->second.box;
}

// The map's keys are std::string, ordered byte by byte, which for UTF-8 is code point order:
// case-sensitive and not by locale. A group is made or removed only when its host comes or
// goes, so the others keep their expanded state.
void VeilpickEditor::showRules() {
    const auto& rules = model_.get<S>().rules;
    empty_->setVisible(rules.empty());
    // erase returns the next iterator, which keeps the loop valid while groups are removed.
    for (auto it = groups_.begin(); it != groups_.end();) {
        if (rules.contains(it->first)) {
            ++it;
            continue;
        }
        QWidget* box = it->second.box;
        // The box is hidden and detached at once but deleted later, because this can run in
        // response to a click on a button inside that same box.
        box->hide();
        box->setParent(nullptr);
        box->deleteLater();
        it = groups_.erase(it);
    }
    // `position` counts hosts in map order. After the removals above, the existing groups are
    // already in that order, so inserting a new group at its position keeps the layout sorted. For
    // example, with groups a and c present and b arriving, b goes in at index 1.
    int position = 0;
    for (const auto& [host, selectors] : rules) {
        auto found = groups_.find(host);
        if (found == groups_.end()) {
            found = groups_.emplace(host, makeGroup(host)).first;
            groupsLayout_->insertWidget(position, found->second.box);
        }
        showSelectors(found->second, host, selectors);
        ++position;
    }
    // Groups and lines made now go where they are shown, not after the rest of the window.
    followReadingOrder(this);
}

VeilpickEditor::Group VeilpickEditor::makeGroup(const std::string& host) {
    Group group;
    // The group is parented to the groups container, which is the widget that holds groupsLayout_.
    group.box = new QWidget(groupsLayout_->parentWidget());
    // The host doubles as the group's object name.
    group.box->setObjectName(QString::fromStdString(host));
    auto* column = new QVBoxLayout(group.box);
    column->setContentsMargins(0, 0, 0, 0);

    auto* header = new QHBoxLayout;
    group.expander = new QToolButton(group.box);
    group.expander->setAutoRaise(true);
    // A checkable button, so its toggled signal drives expanding and collapsing below.
    group.expander->setCheckable(true);
    group.expander->setArrowType(Qt::RightArrow);
    group.expander->setAccessibleName(QString::fromStdString(host));
    header->addWidget(group.expander);
    auto* name = new QLabel(QString::fromStdString(host), group.box);
    name->setTextFormat(Qt::PlainText);
    header->addWidget(name);
    header->addStretch(1);
    group.count = new QLabel(group.box);
    group.count->setObjectName("count");
    useSecondaryColour(group.count);
    header->addWidget(group.count);
    auto* showAllButton = new QPushButton(settingsText("Show All"), group.box);
    showAllButton->setObjectName("showAll");
    showAllButton->setFlat(true);
    connect(showAllButton, &QPushButton::clicked, this, [this, host] { showAll(host); });
    header->addWidget(showAllButton);
    column->addLayout(header);
    // Every group has a "Show All": its host says which.
    describeAsPartOf(group.box, QString::fromStdString(host));

    group.content = new QWidget(group.box);
    group.content->setObjectName("selectors");
    group.lines = new QVBoxLayout(group.content);
    // Indents the selector lines by 24 pixels under the host header.
    group.lines->setContentsMargins(24, 0, 0, 0);
    group.content->hide();  // groups start collapsed
    column->addWidget(group.content);
    QWidget* content = group.content;
    QToolButton* expander = group.expander;
    // Using content as the context object ends the connection when the box is destroyed; both
    // captured pointers belong to that same box.
    connect(expander, &QToolButton::toggled, content, [content, expander](bool expanded) {
        expander->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
        content->setVisible(expanded);
    });
    return group;
}

void VeilpickEditor::showSelectors(Group& group, const std::string& host,
                                   const std::vector<std::string>& selectors) {
    // The count is updated on every call, even when the lines are left as they are.
    group.count->setText(settingsText("%1 hidden").arg(qsizetype(selectors.size())));
    // Skips the rebuild when the lines already exist and the list is equal; a new group has no
    // lines yet, so its first call always builds them.
    if (group.lines->count() > 0 && group.selectors == selectors) return;
    group.selectors = selectors;
    // The layout holds only line widgets. They are removed in the same deferred way as groups,
    // since a line's own Show button may have started this call.
    while (QLayoutItem* item = group.lines->takeAt(0)) {
        if (QWidget* line = item->widget()) {
            line->hide();
            line->setParent(nullptr);
            line->deleteLater();
        }
        delete item;
    }
    for (const std::string& selector : selectors) {
        auto* line = new QWidget(group.content);
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(new SelectorLabel(QString::fromStdString(selector), line), 1);
        auto* showButton = new QPushButton(settingsText("Show"), line);
        showButton->setFlat(true);
        // Every button reads "Show", so the description names the selector it reveals.
        showButton->setAccessibleDescription(QString::fromStdString(selector));
        connect(showButton, &QPushButton::clicked, this,
                [this, selector, host] { showSelector(selector, host); });
        row->addWidget(showButton);
        group.lines->addWidget(line);
    }
}

QWidget* makeVeilpickEditor(SettingsModel& model, QWidget* parent) {
    return new VeilpickEditor(model, parent);
}

}  // namespace velmora::app
