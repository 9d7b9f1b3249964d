// Reads a watched page's visible text by loading it, scripts and all, in a web page that is
// never shown.
#pragma once

#include <QObject>

#include <chrono>
#include <cstdint>
#include <memory>

#include "app/core/watch/page_text_source.h"

class QWebEngineLoadingInfo;
class QWebEngineProfile;
class QWebEngineView;

namespace velmora::app {

class OffscreenWebPage;

// The user agent every watched page sees.
inline constexpr char kPageTextUserAgent[] =
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) "
    "Version/18.0 Safari/605.1.15";

struct PageTextTiming {
    // The engine is told to stop a load still running after this long.
    std::chrono::milliseconds requestTimeout{std::chrono::seconds(30)};
    // A load that has not ended after this long fails, even when the engine never says so.
    std::chrono::milliseconds watchdog{std::chrono::seconds(35)};
    // Time a loaded page gets for its own scripts to fill in its content.
    std::chrono::milliseconds settle{std::chrono::milliseconds(2500)};
    // A page that does not answer the text script within this long is stuck.
    std::chrono::milliseconds evaluationTimeout{std::chrono::seconds(10)};
};

// Confined to the main thread. Needs a QApplication made with Qt::AA_ShareOpenGLContexts set.
//
// Pages load in one off-the-record profile that keeps no cookies, storage or cache beyond the
// app's run, and in one page made on first use and reused, laid out 1280 × 1600 but never shown.
// A page whose own scripts keep it from answering (loading or reading) is given up: the page is
// replaced by a fresh one on the same profile, so one hostile page cannot stop all watching.
//
// The HTTP status is not looked at: an error page that the server sent is text like any other.
// A load the engine itself fails (no connection, no such host, time-out, download) gives none.
class PageTextLoader final : public QObject, public PageTextSource {
    Q_OBJECT
  public:
    explicit PageTextLoader(PageTextTiming timing = {}, QObject* parent = nullptr);
    ~PageTextLoader() override;

    void text(const QUrl& url, const QString& selector, TextAnswer answer) override;

  private:
    enum class Phase { idle, loading, settling, evaluating };

    void ensurePage();
    void replacePage();
    void loadingChanged(const QWebEngineLoadingInfo& info);
    void endLoad(bool loaded);
    void evaluate();
    void answer(std::optional<QString> text);
    // Runs `step` after `delay` when the current operation is then still in `phase`.
    template <class Step>
    void after(std::chrono::milliseconds delay, Phase phase, Step step);

    const PageTextTiming timing_;
    std::unique_ptr<QWebEngineProfile> profile_;
    std::unique_ptr<OffscreenWebPage> page_;
    // Never shown; it only gives the page its size.
    std::unique_ptr<QWebEngineView> frame_;

    Phase phase_ = Phase::idle;
    // Logged once: the root user cannot start the web engine's sandboxed page processes.
    bool rootRefusalLogged_ = false;
    // Counts operations, so that timers and late answers recognise their own.
    std::uint64_t operation_ = 0;
    QString selector_;
    TextAnswer answer_;
};

}  // namespace velmora::app
