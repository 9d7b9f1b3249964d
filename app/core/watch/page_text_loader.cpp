#include "app/core/watch/page_text_loader.h"

#include <QMetaObject>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <unistd.h>

#include <utility>

#include "app/core/watch/offscreen_web_page.h"
#include "app/core/watch/page_text_script.h"
#include "platform/system_log.h"

namespace velmora::app {
namespace {

constexpr int kPageWidth = 1280;
constexpr int kPageHeight = 1600;

}  // namespace

PageTextLoader::PageTextLoader(PageTextTiming timing, QObject* parent)
    : QObject(parent), timing_(timing) {}

PageTextLoader::~PageTextLoader() {
    // Pages answer their pending scripts while they are destroyed; those answers must find no
    // operation. Pages go before the profile they were made on.
    phase_ = Phase::idle;
    ++operation_;
    answer_ = nullptr;
    frame_.reset();
    page_.reset();
    profile_.reset();
}

template <class Step>
void PageTextLoader::after(std::chrono::milliseconds delay, Phase phase, Step step) {
    const std::uint64_t operation = operation_;
    QTimer::singleShot(delay, Qt::PreciseTimer, this, [this, operation, phase, step] {
        if (operation == operation_ && phase_ == phase) step();
    });
}

namespace {

// The web engine refuses to start its sandboxed page processes as root and ends the whole app
// instead. The sandbox stays on, so as root pages simply cannot be read.
bool webEngineCanRun() {
    if (::geteuid() != 0) return true;
    return qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX") ||
           qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(u"--no-sandbox");
}

}  // namespace

void PageTextLoader::text(const QUrl& url, const QString& selector, TextAnswer answer) {
    if (phase_ != Phase::idle) this->answer(std::nullopt);
    ++operation_;
    answer_ = std::move(answer);
    selector_ = selector;
    if (!webEngineCanRun()) {
        if (!std::exchange(rootRefusalLogged_, true)) {
            platform::logError("page-watcher", "Pages cannot be loaded by the root user");
        }
        this->answer(std::nullopt);
        return;
    }
    if (!url.isValid()) {
        // The engine would not even start a load, and the caller would wait for the watchdog.
        this->answer(std::nullopt);
        return;
    }
    // Another fragment of the document shown now would only scroll it: nothing would be
    // fetched and the load would never be reported as done. A fresh page has no document.
    if (page_ && url.hasFragment() &&
        page_->url().adjusted(QUrl::RemoveFragment) == url.adjusted(QUrl::RemoveFragment)) {
        replacePage();
    }
    phase_ = Phase::loading;
    ensurePage();
    page_->load(url);
    after(timing_.requestTimeout, Phase::loading,
          [this] { page_->triggerAction(QWebEnginePage::Stop); });
    after(timing_.watchdog, Phase::loading, [this] {
        endLoad(false);
        // The engine did not even stop when told to: the page's process is busy or stuck.
        replacePage();
    });
}

void PageTextLoader::ensurePage() {
    if (!profile_) {
        // Made without a storage name, the profile is off the record: nothing reaches the disk.
        profile_ = std::make_unique<QWebEngineProfile>();
        profile_->setHttpUserAgent(QString::fromLatin1(kPageTextUserAgent));
        profile_->setHttpCacheType(QWebEngineProfile::NoCache);
    }
    if (page_) return;
    page_ = std::make_unique<OffscreenWebPage>(profile_.get());
    connect(page_.get(), &QWebEnginePage::loadingChanged, this, &PageTextLoader::loadingChanged);
    if (!frame_) {
        frame_ = std::make_unique<QWebEngineView>();
        frame_->resize(kPageWidth, kPageHeight);
    }
    frame_->setPage(page_.get());
}

void PageTextLoader::replacePage() {
    std::unique_ptr<OffscreenWebPage> stuck = std::move(page_);
    ensurePage();
    // Destroying the page lets its process go; a script still pending on it answers now, into
    // an operation that has already ended.
    stuck.reset();
}

void PageTextLoader::loadingChanged(const QWebEngineLoadingInfo& info) {
    if (phase_ != Phase::loading) return;
    switch (info.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus:
            return;
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            endLoad(true);
            return;
        case QWebEngineLoadingInfo::LoadFailedStatus:
            // An HTTP error status with a document of its own is a page like any other.
            endLoad(!info.isErrorPage() &&
                    info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain);
            return;
        case QWebEngineLoadingInfo::LoadStoppedStatus:
            endLoad(false);
            return;
    }
}

void PageTextLoader::endLoad(bool loaded) {
    if (phase_ != Phase::loading) return;
    if (!loaded) {
        answer(std::nullopt);
        return;
    }
    phase_ = Phase::settling;
    after(timing_.settle, Phase::settling, [this] { evaluate(); });
}

void PageTextLoader::evaluate() {
    phase_ = Phase::evaluating;
    const std::uint64_t operation = operation_;
    page_->runJavaScript(pageTextScript(selector_), QWebEngineScript::MainWorld,
                         [this, operation](const QVariant& result) {
                             if (operation != operation_ || phase_ != Phase::evaluating) return;
                             page_->triggerAction(QWebEnginePage::Stop);
                             if (result.typeId() == QMetaType::QString) {
                                 answer(result.toString());
                             } else {
                                 answer(std::nullopt);
                             }
                         });
    after(timing_.evaluationTimeout, Phase::evaluating, [this] {
        answer(std::nullopt);
        replacePage();
    });
}

void PageTextLoader::answer(std::optional<QString> text) {
    TextAnswer answer = std::exchange(answer_, nullptr);
    phase_ = Phase::idle;
    if (!answer) return;
    // Never from inside the caller's own call or the engine's callbacks: the caller may start
    // the next load at once.
    QMetaObject::invokeMethod(
        this, [answer = std::move(answer), text = std::move(text)] { answer(text); },
        Qt::QueuedConnection);
}

}  // namespace velmora::app
