/*
 * Builds one tool's scrollable page from top to bottom: header, status box, the settings editor
 * when the factory returns one, numbered steps and privacy note, all inside the column from
 * setUpPage. The status box's symbol, title and button are kept as members because showStatus
 * rewrites them at construction and again on each statesChanged from the extension status model.
 * makeStatusBox has to run before showStatus, because it creates the widgets that showStatus
 * writes. The button asks BrowserIntegration to open the settings of the tool's extension.
 */
#include "app/ui/pages/module_detail_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/core/app_model/app_model.h"
#include "app/core/extensions/extension_status_model.h"
#include "app/platform/browsers/browser_integration.h"
#include "app/ui/controls/card.h"
#include "app/ui/controls/module_icon.h"
#include "app/ui/controls/status_dot.h"
#include "app/ui/controls/system_symbols.h"
#include "app/ui/pages/page_style.h"
#include "app/ui/pages/settings_editor_factory.h"

namespace velmora::app {
namespace {

// Maximum column width and the gap between sections, both passed to setUpPage.
constexpr int kMaxWidth = 820;
constexpr int kSpacing = 20;
constexpr double kIconSize = 52;

// The status box: a card's background without its title.
class StatusBox final : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    // Paints only the card background, so the box looks like a card with no title.
    void paintEvent(QPaintEvent*) override { paintCardBackground(*this); }
};

}  // namespace

ModuleDetailView::ModuleDetailView(Module module, AppModel& model, BrowserIntegration& browser,
                                   QWidget* parent)
    : QScrollArea(parent), module_(module), model_(model), browser_(browser) {
    setWindowTitle(localized(title(module)));
    QVBoxLayout* column = setUpPage(*this, kMaxWidth, kSpacing);

    column->addWidget(makeHeader());
    column->addWidget(makeStatusBox());
    // Made without a parent; adding it to the column reparents it. When the factory returns null,
    // nothing is added and settingsEditor() gives null.
    editor_ = makeSettingsEditor(module, model, nullptr);
    if (editor_ != nullptr) column->addWidget(editor_);
    column->addWidget(makeHowTo());
    column->addWidget(makePrivacyNote());

    // `this` as the context ends the connection when the page is destroyed.
    connect(&model_.status(), &ExtensionStatusModel::statesChanged, this,
            &ModuleDetailView::showStatus);
    // Fills the status now instead of waiting for the first statesChanged.
    showStatus();
}

void ModuleDetailView::openBrowserExtensions() {
    browser_.showExtensionSettings(bundleIdentifier(velmoraExtension(module_)));
}

QWidget* ModuleDetailView::makeHeader() {
    // Made without a parent; it is reparented when the constructor adds it to the column.
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    row->addWidget(new ModuleIcon(symbol(module_), tintColor(tint(module_)), kIconSize), 0,
                   Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto* heading = new QLabel(localized(title(module_)));
    heading->setObjectName("title");
    QFont titleFont = fontFor(TextStyle::title, heading->font());
    titleFont.setBold(true);
    heading->setFont(titleFont);
    auto* summaryLabel = makeWrappingLabel(localized(summary(module_)));
    summaryLabel->setObjectName("summary");
    applySecondaryStyle(summaryLabel);
    texts->addWidget(heading);
    texts->addWidget(summaryLabel);
    row->addLayout(texts, 1);
    return header;
}

QWidget* ModuleDetailView::makeStatusBox() {
    auto* box = new StatusBox;
    box->setObjectName("statusBox");
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(12);

    statusSymbol_ = new QLabel;
    statusSymbol_->setObjectName("statusSymbol");
    row->addWidget(statusSymbol_, 0, Qt::AlignVCenter);

    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    statusTitle_ = new QLabel;
    statusTitle_->setObjectName("statusTitle");
    applyTextStyle(statusTitle_, TextStyle::headline);
    const VelmoraExtension extension = velmoraExtension(module_);
    auto* extensionLine = new QLabel(tr("Browser extension: ") + localized(title(extension)));
    extensionLine->setObjectName("statusExtension");
    applyTextStyle(extensionLine, TextStyle::callout);
    applySecondaryStyle(extensionLine);
    lines->addWidget(statusTitle_);
    lines->addWidget(extensionLine);
    row->addLayout(lines);
    row->addStretch(1);

    statusButton_ = new QPushButton;
    statusButton_->setObjectName("statusButton");
    connect(statusButton_, &QPushButton::clicked, this, &ModuleDetailView::openBrowserExtensions);
    row->addWidget(statusButton_, 0, Qt::AlignVCenter);
    return box;
}

QWidget* ModuleDetailView::makeHowTo() {
    auto* steps = new QWidget;
    auto* list = new QVBoxLayout(steps);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(8);
    int number = 0;
    // The counter goes up before use, so the first step reads "1".
    for (std::string_view step : howTo(module_)) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        auto* numberLabel = new QLabel(stepNumberText(++number));
        numberLabel->setObjectName("stepNumber");
        applySecondaryStyle(numberLabel);
        auto* stepLabel = makeWrappingLabel(localized(step));
        stepLabel->setObjectName("stepText");
        row->addWidget(numberLabel, 0, Qt::AlignTop);
        row->addWidget(stepLabel, 1, Qt::AlignTop);
        list->addLayout(row);
    }
    return new Card(tr("How to use"), steps);
}

QWidget* ModuleDetailView::makePrivacyNote() {
    auto* note = makeWrappingLabel(localized(privacyNote(module_)));
    note->setObjectName("privacyNote");
    applySecondaryStyle(note);
    return new Card(tr("Privacy & permissions"), note);
}

void ModuleDetailView::showStatus() {
    const VelmoraExtension extension = velmoraExtension(module_);
    const bool on = model_.status().state(extension) == ExtensionStatusModel::State::enabled;
    const std::string browser = model_.status().browser(extension);
    // Pixel size from the title2 point size times 4/3. With a 13 pt base font, title2 is 17 pt,
    // and 17 * 4 / 3 gives 22 in integer arithmetic.
    const int symbolSize = fontFor(TextStyle::title2, font()).pointSize() * 4 / 3;
    statusSymbol_->setPixmap(symbolPixmap(on ? "checkmark.circle.fill" : "exclamationmark.circle",
                                          tintColor(on ? SystemTint::green : SystemTint::orange),
                                          symbolSize, devicePixelRatioF()));
    // The symbol's colour is the state; a screen reader hears it in the dot's words.
    statusSymbol_->setAccessibleName(
        statusText(model_.status().state(extension), QString::fromStdString(browser)));
    // The title uses browserNameFor, while the button uses the raw browser name and falls back to
    // generic wording when it is empty.
    const QString where = browserNameFor(model_.status(), extension);
    statusTitle_->setText(on ? tr("Turned on in %1").arg(where)
                             : tr("Turned off in %1").arg(where));
    const QString named = QString::fromStdString(browser);
    if (on) {
        // With an empty name and the extension on, the button reads "Browser Extensions…".
        statusButton_->setText(named.isEmpty() ? tr("Browser Extensions…")
                                               : tr("%1 Extensions…").arg(named));
    } else {
        statusButton_->setText(named.isEmpty() ? tr("Turn On in Browser…")
                                               : tr("Turn On in %1…").arg(named));
    }
    // The button is disabled when no browser can show extension settings, and the tooltip explains
    // why. The tooltip is cleared otherwise, so an earlier reason does not linger.
    const bool canOpen = browser_.canShowExtensionSettings();
    statusButton_->setEnabled(canOpen);
    statusButton_->setToolTip(canOpen ? QString() : noBrowserInstalledText());
}

}  // namespace velmora::app
