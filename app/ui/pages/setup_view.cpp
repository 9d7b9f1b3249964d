/*
 * Builds the Get Started page: a header, a card of three numbered steps with an Open Browser
 * Extensions button, a card with one row per extension and a count line with Refresh, and a
 * footnote. All live state comes from the model's extension status. Each statesChanged runs
 * showStates, which pushes every extension's state, and whether the browser can show extension
 * settings, into the rows, the open button and the count. Rows are kept in the order of
 * kAllVelmoraExtensions, and showStates pairs row and extension by that index. Both kinds of
 * button end in BrowserIntegration::showExtensionSettings with an extension's bundle identifier.
 */
#include "app/ui/pages/setup_view.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/core/app_model/app_model.h"
#include "app/platform/browsers/browser_integration.h"
#include "app/ui/controls/card.h"
#include "app/ui/controls/status_dot.h"
#include "app/ui/controls/system_symbols.h"
#include "app/ui/controls/text_scale.h"
#include "app/ui/pages/page_style.h"

namespace velmora::app {
namespace {

// Base pixel sizes. All but the app icon go through scaledToText so they follow the text size.
constexpr int kMaxWidth = 760;
constexpr int kAppIconSize = 72;
constexpr int kStepCircle = 22;
constexpr int kExtensionSymbolWidth = 22;
constexpr int kExtensionSymbolSize = 18;
constexpr int kOnSymbolSize = 14;

// A step's number on a faint circle of the accent colour, the circle as large as the text asks.
class StepNumber final : public QLabel {
  public:
    // The circle's side is scaled from the label's font before the bold callout font replaces it,
    // so the circle follows the inherited text size, not the number's own font.
    StepNumber(int number, QWidget* parent) : QLabel(stepNumberText(number), parent) {
        setObjectName("stepNumber");
        const int circle = scaledToText(kStepCircle, font());
        setFixedSize(circle, circle);
        setAlignment(Qt::AlignCenter);
        QFont bold = fontFor(TextStyle::callout, font());
        bold.setBold(true);
        setFont(bold);
    }

  protected:
    // The painter lives in its own scope so that it has ended before QLabel::paintEvent paints the
    // number. The number then lands on top of the circle, which is the highlight colour at 15 %
    // opacity.
    void paintEvent(QPaintEvent* event) override {
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            QColor fill = palette().color(QPalette::Highlight);
            fill.setAlphaF(0.15);
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawEllipse(QRectF(rect()));
        }
        QLabel::paintEvent(event);
    }
};

QWidget* makeStep(int number, const QString& text) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* circle = new StepNumber(number, row);
    layout->addWidget(circle, 0, Qt::AlignTop);
    auto* label = makeWrappingLabel(text, row);
    // The first line sits level with the number's circle.
    label->setContentsMargins(0, (circle->height() - label->fontMetrics().height()) / 2, 0, 0);
    // Example for the margin above: a 22-pixel circle beside text whose lines are 16 pixels high
    // gives a top margin of (22 − 16) / 2 = 3.
    layout->addWidget(label, 1, Qt::AlignTop);
    return row;
}

QFrame* makeDivider() {
    auto* line = new QFrame;
    line->setObjectName("divider");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    return line;
}

}  // namespace

// One extension with its state: a green "On", or a button to go and turn it on.
class ExtensionRow final : public QWidget {
  public:
    // Named after the extension's raw value so that each row can be found by that name. The row
    // shows no proper state until showState is called, which the page does after building all
    // rows.
    ExtensionRow(VelmoraExtension extension, BrowserIntegration& browser, QWidget* parent)
        : QWidget(parent), extension_(extension), browser_(browser) {
        setObjectName(QString::fromStdString(std::string(rawValue(extension))));
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 8, 0, 8);
        layout->setSpacing(12);
        auto* symbolLabel = new QLabel(this);
        symbolLabel->setFixedWidth(scaledToText(kExtensionSymbolWidth, font()));
        symbolLabel->setAlignment(Qt::AlignCenter);
        symbolLabel->setPixmap(symbolPixmap(symbol(extension), palette().color(QPalette::Highlight),
                                            scaledToText(kExtensionSymbolSize, font()),
                                            devicePixelRatioF()));
        layout->addWidget(symbolLabel);
        layout->addWidget(new QLabel(localized(title(extension)), this));
        // The stretch pushes the state, either On or the Turn On button, to the right edge.
        layout->addStretch(1);

        auto* onLine = new QHBoxLayout;
        onLine->setSpacing(4);
        onSymbol_ = new QLabel(this);
        onSymbol_->setObjectName("onSymbol");
        onSymbol_->setPixmap(symbolPixmap("checkmark.circle.fill", tintColor(SystemTint::green),
                                          scaledToText(kOnSymbolSize, font()),
                                          devicePixelRatioF()));
        onLine->addWidget(onSymbol_);
        // ExtensionRow has no Q_OBJECT, so tr would look up a base class's context. The explicit
        // "velmora" context keeps these texts with the app's others.
        on_ = new QLabel(QCoreApplication::translate("velmora", "On"), this);
        on_->setObjectName("on");
        QPalette green = on_->palette();
        green.setColor(QPalette::WindowText, tintColor(SystemTint::green));
        on_->setPalette(green);
        onLine->addWidget(on_);
        layout->addLayout(onLine);

        turnOn_ = new QPushButton(QCoreApplication::translate("velmora", "Turn On…"), this);
        turnOn_->setObjectName("turnOn");
        // Nineteen buttons read the same; a screen reader hears which extension each one is
        // for. The description stays free for the tooltip that says why a button is disabled.
        turnOn_->setAccessibleName(
            QCoreApplication::translate("velmora", "Turn On %1…").arg(localized(title(extension))));
        connect(turnOn_, &QPushButton::clicked, this, [this] { turnOn(); });
        layout->addWidget(turnOn_);
    }

    // `browser`: where the state source found the extension, empty when it found it nowhere.
    void showState(ExtensionStatusModel::State state, const QString& browser, bool canOpen) {
        // Enabled shows the check and the green text and hides the button; any other state shows
        // the button instead. The button's enabled state and tooltip are set even while it is
        // hidden, so they are right when it reappears. The check symbol's accessible name carries
        // the full status text, including the browser where the extension was found.
        const bool enabled = state == ExtensionStatusModel::State::enabled;
        onSymbol_->setAccessibleName(statusText(state, browser));
        onSymbol_->setVisible(enabled);
        on_->setVisible(enabled);
        turnOn_->setVisible(!enabled);
        turnOn_->setEnabled(canOpen);
        turnOn_->setToolTip(canOpen ? QString() : noBrowserInstalledText());
    }

    void turnOn() { browser_.showExtensionSettings(bundleIdentifier(extension_)); }

  private:
    VelmoraExtension extension_;
    BrowserIntegration& browser_;
    QLabel* onSymbol_;
    QLabel* on_;
    QPushButton* turnOn_;
};

// The cards are built before the signal is connected and showStates runs, because showStates
// writes to open_, count_ and rows_, which the card builders fill.
SetupView::SetupView(AppModel& model, BrowserIntegration& browser, QWidget* parent)
    : QScrollArea(parent), model_(model), browser_(browser) {
    setWindowTitle(tr("Get Started"));
    QVBoxLayout* column = setUpPage(*this, kMaxWidth, 24);
    column->addWidget(makeHeader());
    column->addWidget(makeStepsCard());
    column->addWidget(makeExtensionsCard());
    auto* footnote = makeWrappingLabel(
        tr("You can turn any tool off at any time on your browser's Extensions page."));
    applyTextStyle(footnote, TextStyle::footnote);
    applySecondaryStyle(footnote);
    column->addWidget(footnote);

    connect(&model_.status(), &ExtensionStatusModel::statesChanged, this, &SetupView::showStates);
    showStates();
}

// Walks kAllVelmoraExtensions in order and returns the first extension that is absent from
// `states` or in any state other than enabled. For example, if the first is enabled and the second
// is missing, it returns the second. front() needs the list to be non-empty.
VelmoraExtension SetupView::extensionToTurnOn(const ExtensionStatusModel::States& states) {
    for (VelmoraExtension extension : kAllVelmoraExtensions) {
        const auto found = states.find(extension);
        if (found == states.end() || found->second != ExtensionStatusModel::State::enabled) {
            return extension;
        }
    }
    return kAllVelmoraExtensions.front();
}

// The states are read at click time, so the choice follows the latest refresh.
void SetupView::openBrowserExtensions() {
    browser_.showExtensionSettings(bundleIdentifier(extensionToTurnOn(model_.status().states())));
}

// The result comes back through statesChanged, which redraws the rows via showStates.
void SetupView::refresh() { model_.status().refresh(); }

QWidget* SetupView::makeHeader() {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    auto* icon = new QLabel(header);
    icon->setObjectName("appIcon");
    icon->setFixedSize(kAppIconSize, kAppIconSize);
    // Drawn at the widget's device pixel ratio so it stays sharp on high-density screens. Its size
    // is fixed and not scaled with the text.
    icon->setPixmap(appIcon().pixmap(QSize(kAppIconSize, kAppIconSize), devicePixelRatioF()));
    row->addWidget(icon, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* welcome = new QLabel(tr("Welcome to Velmora"), header);
    QFont large = fontFor(TextStyle::largeTitle, welcome->font());
    large.setBold(true);
    welcome->setFont(large);
    auto* subtitle = makeWrappingLabel(tr("Small, focused browser tools in one app. No accounts, "
                                          "no tracking, and nothing is ever sent to us."),
                                       header);
    applySecondaryStyle(subtitle);
    texts->addWidget(welcome);
    texts->addWidget(subtitle);
    row->addLayout(texts, 1);
    return header;
}

// open_ is kept so that showStates can disable the button when no browser can show extension
// settings.
QWidget* SetupView::makeStepsCard() {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* steps = new QVBoxLayout;
    steps->setSpacing(10);
    steps->addWidget(makeStep(1, tr("Click “Open Browser Extensions” below.")));
    steps->addWidget(makeStep(2, tr("Select a Velmora extension and switch it on.")));
    steps->addWidget(makeStep(3, tr("When your browser asks, allow the extension on the websites "
                                    "where you want it to work.")));
    layout->addLayout(steps);
    layout->addSpacing(4);
    auto* open = new QPushButton(symbolIcon("safari"), tr("Open Browser Extensions"), content);
    open->setObjectName("openBrowserExtensions");
    open->setDefault(true);
    open->setStyleSheet(QStringLiteral("padding: 6px 12px;"));
    connect(open, &QPushButton::clicked, this, &SetupView::openBrowserExtensions);
    layout->addWidget(open, 0, Qt::AlignLeft);
    open_ = open;
    return new Card(tr("Turn on the tools you want"), content);
}

QWidget* SetupView::makeExtensionsCard() {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* rows = new QVBoxLayout;
    rows->setSpacing(0);
    for (VelmoraExtension extension : kAllVelmoraExtensions) {
        // A divider goes before every row but the first; an empty rows_ marks the first pass.
        if (!rows_.empty()) rows->addWidget(makeDivider());
        // Pushed in the order of kAllVelmoraExtensions. showStates pairs rows_[i] with
        // kAllVelmoraExtensions[i].
        rows_.push_back(new ExtensionRow(extension, browser_, content));
        rows->addWidget(rows_.back());
    }
    layout->addLayout(rows);

    auto* countLine = new QHBoxLayout;
    count_ = new QLabel(content);
    count_->setObjectName("count");
    applyTextStyle(count_, TextStyle::callout);
    applySecondaryStyle(count_);
    countLine->addWidget(count_);
    countLine->addStretch(1);
    auto* refreshButton = new QPushButton(tr("Refresh"), content);
    refreshButton->setObjectName("refresh");
    applyTextStyle(refreshButton, TextStyle::callout);
    connect(refreshButton, &QPushButton::clicked, this, &SetupView::refresh);
    countLine->addWidget(refreshButton);
    layout->addLayout(countLine);
    return new Card(tr("Extensions"), content);
}

// canOpen is asked for once per call and applied the same way to every row and to the open button.
// The count uses the current locale's digits, unlike the step numbers: with 3 of N extensions on,
// it reads "3 of N turned on" in the locale's numerals.
void SetupView::showStates() {
    const ExtensionStatusModel& status = model_.status();
    const bool canOpen = browser_.canShowExtensionSettings();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const VelmoraExtension extension = kAllVelmoraExtensions[i];
        rows_[i]->showState(status.state(extension),
                            QString::fromStdString(status.browser(extension)), canOpen);
    }
    open_->setEnabled(canOpen);
    open_->setToolTip(canOpen ? QString() : noBrowserInstalledText());
    const QLocale locale;
    count_->setText(tr("%1 of %2 turned on")
                        .arg(locale.toString(status.enabledCount()),
                             locale.toString(static_cast<int>(kAllVelmoraExtensions.size()))));
}

}  // namespace velmora::app
