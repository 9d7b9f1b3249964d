/*
 * The main window's content: a splitter with the sidebar on the left and a detail column holding
 * the update banner above the current page. The page follows the model's selection: each
 * selectionChanged runs showSelectedPage, which builds a fresh page for the destination, swaps it
 * in and emits pageChanged. The view also refreshes the extension states when first shown.
 * Whenever the application becomes active, it reloads the settings and then refreshes the states.
 */
#include "app/ui/shell/content_view.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QSplitter>
#include <QVBoxLayout>

#include "app/core/app_model/app_model.h"
#include "app/core/extensions/extension_status_model.h"
#include "app/model/settings_model.h"
#include "app/ui/controls/reading_order.h"
#include "app/ui/pages/module_detail_view.h"
#include "app/ui/pages/privacy_view.h"
#include "app/ui/pages/setup_view.h"
#include "app/ui/shell/sidebar.h"
#include "app/ui/shell/update_banner.h"

namespace velmora::app {
namespace {

// Least size at the standard font. The constructor widens it by what the sidebar gains with a
// larger font.
constexpr QSize kMinimumSize{820, 560};

}  // namespace

ContentView::ContentView(AppModel& model, BrowserIntegration& browser, QWidget* parent)
    : QWidget(parent), model_(model), browser_(browser) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setChildrenCollapsible(false);
    layout->addWidget(split);

    sidebar_ = new Sidebar(model_, split);
    setMinimumSize(kMinimumSize + QSize(sidebar_->widthGainedWithFont(), 0));
    auto* detail = new QWidget(split);
    detail_ = new QVBoxLayout(detail);
    detail_->setContentsMargins(0, 0, 0, 0);
    detail_->setSpacing(0);
    banner_ = new UpdateBanner(model_.updates(), detail);
    detail_->addWidget(banner_);
    split->addWidget(sidebar_);
    split->addWidget(detail);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    const int sidebarWidth = sidebar_->sizeHint().width();
    // The sidebar gets its size hint and the detail column gets the rest of the minimum width; for
    // a 220-pixel hint that is 220 and 600. The stretch factors give any extra width to the detail
    // column only.
    split->setSizes({sidebarWidth, kMinimumSize.width() - sidebarWidth});

    connect(&model_, &AppModel::selectionChanged, this, &ContentView::showSelectedPage);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive) applicationBecameActive();
            });
    showSelectedPage();
}

void ContentView::applicationBecameActive() {
    model_.settings().reload();
    model_.status().refresh();
}

void ContentView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show refreshes; hiding and showing again does not.
    if (appeared_) return;
    appeared_ = true;
    model_.status().refresh();
}

Destination ContentView::pageFor(const std::optional<Destination>& selection) {
    return selection.value_or(Destination::setup());
}

void ContentView::showSelectedPage() {
    const Destination wanted = pageFor(model_.selection());
    // Reselecting the page already shown keeps it, along with its scroll position and input.
    if (shownPage_ == wanted) return;
    shownPage_ = wanted;
    QWidget* parent = detail_->parentWidget();
    QWidget* page = nullptr;
    switch (wanted.kind()) {
        case Destination::Kind::setup:
            page = new SetupView(model_, browser_, parent);
            break;
        case Destination::Kind::privacy:
            page = new PrivacyView(parent);
            break;
        case Destination::Kind::module:
            page = new ModuleDetailView(wanted.tool(), model_, browser_, parent);
            break;
    }
    // A new page each time, so that nothing of the previous one (scroll position, half-typed
    // text) carries over.
    if (page_ != nullptr) {
        // The old page is taken out and hidden at once, but deleted only when control returns to
        // the event loop, since this may run while the old page is still handling an event.
        detail_->removeWidget(page_);
        page_->hide();
        page_->deleteLater();
    }
    page_ = page;
    // The page scrolls, so it is a stop of its own for the keys that scroll it: the page's
    // title names it.
    page_->setAccessibleName(page_->windowTitle());
    detail_->addWidget(page_, 1);
    followReadingOrder(this);
    emit pageChanged();
}

}  // namespace velmora::app
