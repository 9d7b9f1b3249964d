/*
 * Tests a page text loader against real pages served from a loopback server, and the helpers that
 * build the script it runs in the page. textOf turns the loader's callback into a blocking call by
 * running a local event loop until the answer arrives. Most tests share one loader for the whole
 * suite, built with quick timings; tests about hanging, busy or replaced loads build their own
 * with short timeouts so that giving up happens quickly. Each test gets a fresh server, so routes
 * and the request log start empty, and requestCount shows what really reached the network. In the
 * case tables `fault` names the defect a failing row would reveal, not the behaviour expected.
 */
#include "app/core/watch/page_text_loader.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

#include "app/core/watch/page_text_script.h"
#include "loopback_page_server.h"
#include "qstring_printer.h"

namespace velmora::app {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackPageServer;

// Waits for one answer. The guard only keeps a broken loader from hanging the test program.
std::optional<QString> textOf(PageTextLoader& loader, const QUrl& url,
                              const QString& selector = {}) {
    // Kept on the heap and shared with the callback, so a loader that answers after the 60 s guard
    // has fired and textOf has returned still writes into live memory rather than into a finished
    // stack frame.
    struct Outcome {
        QEventLoop loop;
        bool answered = false;
        std::optional<QString> text;
    };
    auto outcome = std::make_shared<Outcome>();
    // The callback may run before text() returns, for instance when the connection is refused at
    // once.
    loader.text(url, selector, [outcome](std::optional<QString> text) {
        outcome->answered = true;
        outcome->text = std::move(text);
        outcome->loop.quit();
    });
    // The timer's context is the loop, so Qt drops the timer together with the Outcome and it can
    // never quit a loop that no longer exists.
    QTimer::singleShot(60s, &outcome->loop, &QEventLoop::quit);
    // quit() called before exec() has no effect, so without this check a synchronous answer would
    // leave exec() waiting for the full 60 s guard.
    if (!outcome->answered) outcome->loop.exec();
    EXPECT_TRUE(outcome->answered) << "no answer for " << url.toString().toStdString();
    // nullopt both when the loader answered "no text" and when it never answered; the EXPECT above
    // tells the two apart.
    return outcome->text;
}

// A settle wait long enough for a page's own request after its load, short enough to keep the
// program quick.
constexpr PageTextTiming kQuickTiming{20s, 25s, 800ms, 10s};
// For the pages that never answer or never let go: short enough to keep the program quick, long
// enough that an ordinary page still loads on a machine busy with other test programs.
constexpr PageTextTiming kShortTimeouts{4s, 6s, 300ms, 4s};

class PageTextLoaderTest : public ::testing::Test {
  protected:
    // One loader is built for the whole suite and used through *loader_; tests that need
    // kShortTimeouts construct their own on the stack instead.
    static void SetUpTestSuite() { loader_ = new PageTextLoader(kQuickTiming); }
    static void TearDownTestSuite() {
        delete loader_;
        loader_ = nullptr;
    }
    static PageTextLoader* loader_;
    // Built anew for each test, so routes and recorded requests never carry over from one test to
    // the next.
    LoopbackPageServer server_;
};
PageTextLoader* PageTextLoaderTest::loader_ = nullptr;

// The meta charset makes the engine decode the body as UTF-8, so raw bytes such as the no-break
// space in the <pre> case arrive as the intended character.
QByteArray html(const QByteArray& body) {
    return "<!doctype html><html><head><meta charset=utf-8></head><body>" + body + "</body></html>";
}

// Rows with no selector read the whole body: "<h1>Prices</h1>\n<p>42 &euro;</p>" becomes "Prices
// 42 €", and runs of tabs, newlines and no-break spaces collapse to single spaces with the ends
// trimmed. A selector that matches nothing and one that is invalid must both give the empty text,
// not none.
TEST_F(PageTextLoaderTest, ReadsTheTextOfThePageOrOfTheChosenElement) {
    struct Case {
        const char* fault;
        QByteArray body;
        QString selector;
        QString expected;
    } cases[] = {
        {"whole body not read", "<h1>Prices</h1>\n<p id=price>42 &euro;</p>", "", "Prices 42 €"},
        {"selector ignored", "<h1>Prices</h1><p id=price>42 &euro;</p>", "#price", "42 €"},
        {"first match not taken", "<p class=a>one</p><p class=a>two</p>", ".a", "one"},
        {"no match is not the empty text", "<p>text</p>", "#missing", ""},
        {"invalid selector escapes the script", "<p>text</p>", "div[", ""},
        {"quotes and backslashes reach the page altered",
         "<p data-k='say \"hi\" \\ bye'>quoted</p><p>other</p>", R"([data-k="say \"hi\" \\ bye"])",
         "quoted"},
        {"line break in the selector breaks the script",
         "<ul id=list><li class=item>first</li></ul>", "#list\n.item", "first"},
        {"white space not collapsed", "<pre>\t  one \n\n two\u00a0  three\t</pre>", "pre",
         "one two three"},
        {"hidden text not taken from textContent",
         "<div id=x style='visibility:hidden'>kept   anyway</div>", "#x", "kept anyway"},
        {"page's own script not given time",
         "<div id=out>waiting</div><script>addEventListener('load', () => fetch('/data')"
         ".then(r => r.text()).then(t => { document.getElementById('out').textContent = t; }));"
         "</script>",
         "#out", "filled by script"},
        {"page not laid out at its size",
         "<div id=size></div><script>document.getElementById('size').textContent = "
         "innerWidth + 'x' + innerHeight;</script>",
         "#size", "1280x1600"},
    };
    // Answered after the page has loaded, so only the settle wait lets it arrive.
    server_.slowPage("/data", "filled by script", 200);
    // Each case gets its own path, /case0, /case1 and so on, so no two cases share a URL and an
    // earlier page can never be read again for a later case.
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        const QByteArray path = "/case" + QByteArray::number(index++);
        server_.page(path, html(c.body));
        EXPECT_EQ(textOf(*loader_, server_.url(path), c.selector), c.expected);
    }
}

// An error status does not make a page fail: a 404 with a body is read like any other page, spaces
// collapsed.
TEST_F(PageTextLoaderTest, AnHttpErrorPageWithABodyIsText) {
    server_.page("/gone", html("<p>Nothing   here</p>"), "404 Not Found");
    EXPECT_EQ(textOf(*loader_, server_.url("/gone")), "Nothing here");
}

TEST_F(PageTextLoaderTest, TheEnginesOwnErrorTextIsNeverTheAnswer) {
    // An empty 404 is an empty page, not the engine's "page can't be found".
    server_.page("/empty404", "", "404 Not Found");
    // Either none or the empty text is accepted here; what must not come back is text the engine
    // writes for a failed load.
    const std::optional<QString> empty = textOf(*loader_, server_.url("/empty404"));
    EXPECT_TRUE(!empty || empty->isEmpty()) << empty->toStdString();

    // A refused connection and a connection closed without a response both end with none.
    EXPECT_EQ(textOf(*loader_, testing::refusedPortUrl()), std::nullopt);
    server_.hangUp("/hangup");
    EXPECT_EQ(textOf(*loader_, server_.url("/hangup")), std::nullopt);
}

// /old has an empty body and a relative Location; the single request for /new shows the redirect
// was followed exactly once.
TEST_F(PageTextLoaderTest, FollowsARedirect) {
    server_.page("/old", "", "302 Found", "Location: /new\r\n");
    server_.page("/new", html("<p>moved here</p>"));
    EXPECT_EQ(textOf(*loader_, server_.url("/old")), "moved here");
    EXPECT_EQ(server_.requestCount("/new"), 1);
}

// The second page() call replaces the route for the same path. max-age=3600 would let a cache
// answer the second load with "first", so getting "second" and seeing two requests on the server
// shows that each load goes to the network. Every recorded request must carry kPageTextUserAgent.
TEST_F(PageTextLoaderTest, TheServerSeesTheUserAgentAndEveryCheckIsFresh) {
    server_.page("/cached", html("<p>first</p>"), "200 OK", "Cache-Control: max-age=3600\r\n");
    EXPECT_EQ(textOf(*loader_, server_.url("/cached")), "first");
    server_.page("/cached", html("<p>second</p>"), "200 OK", "Cache-Control: max-age=3600\r\n");
    EXPECT_EQ(textOf(*loader_, server_.url("/cached")), "second");

    ASSERT_EQ(server_.requestCount("/cached"), 2);
    for (const auto& request : server_.requests()) {
        EXPECT_EQ(request.headers.value("user-agent"), kPageTextUserAgent);
    }
}

TEST_F(PageTextLoaderTest, AnotherFragmentOfTheShownPageIsLoadedAfresh) {
    // Two watched parts of one page, told apart by their fragments: the engine would only
    // scroll the document it shows, and never report the load as done.
    PageTextLoader loader(kShortTimeouts);
    // A loader of its own: a load that the engine never reports as done would otherwise wait out
    // the longer quick timings.
    server_.page("/sections", html("<p>first</p>"));
    EXPECT_EQ(textOf(loader, server_.url("/sections#prices")), "first");
    server_.page("/sections", html("<p>second</p>"));
    EXPECT_EQ(textOf(loader, server_.url("/sections#stock")), "second");
    server_.page("/sections", html("<p>third</p>"));
    EXPECT_EQ(textOf(loader, server_.url("/sections#stock")), "third");
    // Three requests for three loads, including the third one, which asks for the same fragment as
    // the second.
    EXPECT_EQ(server_.requestCount("/sections"), 3);
}

// window.open would request /popup, so a count of 0 shows no window was opened; the dialogs must
// return without a user, or the paragraph after the script would never be read.
TEST_F(PageTextLoaderTest, APageOpensNoWindowAndItsDialogsDoNotBlock) {
    server_.page("/popup", html("<p>popup</p>"));
    server_.page("/pushy",
                 html("<script>window.open('/popup'); alert('a'); confirm('b'); prompt('c');"
                      "</script><p>after the dialogs</p>"));
    EXPECT_EQ(textOf(*loader_, server_.url("/pushy")), "after the dialogs");
    EXPECT_EQ(server_.requestCount("/popup"), 0);
}

TEST_F(PageTextLoaderTest, APageIsGrantedNoPermission) {
    server_.page("/asks",
                 html("<p id=media>unanswered</p><p id=notify>unanswered</p><script>"
                      "navigator.mediaDevices.getUserMedia({audio: true, video: true})"
                      "  .then(() => { media.textContent = 'recording'; },"
                      "        () => { media.textContent = 'no media'; });"
                      "Notification.requestPermission().then(p => { notify.textContent = p; });"
                      "</script>"));
    // The whole-body text joins both paragraphs: "no media" from the refused media request and
    // "denied" from the notification prompt. "recording" would mean a grant, and "unanswered"
    // would mean a request left pending.
    EXPECT_EQ(textOf(*loader_, server_.url("/asks")), "no media denied");
}

// A silent route reads the request and never answers; the loader must give up with none and then
// still load /after.
TEST_F(PageTextLoaderTest, AServerThatNeverAnswersGivesNone) {
    PageTextLoader loader(kShortTimeouts);
    server_.silent("/silent");
    server_.page("/after", html("<p>answered</p>"));
    EXPECT_EQ(textOf(loader, server_.url("/silent")), std::nullopt);
    EXPECT_EQ(textOf(loader, server_.url("/after")), "answered");
}

// Two ways of staying busy: a loop started after the load event and a loop that keeps the load
// from ending. After each one the same loader must still read /normal.
TEST_F(PageTextLoaderTest, ABusyPageIsGivenUpAndTheNextOneIsRead) {
    struct Case {
        const char* fault;
        QByteArray body;
    } cases[] = {
        {"script never answers after the load",
         "<p>busy</p><script>setTimeout(() => { for (;;) {} }, 0);</script>"},
        {"load never ends", "<p>busy</p><script>for (;;) {}</script>"},
    };
    PageTextLoader loader(kShortTimeouts);
    server_.page("/normal", html("<p>normal page</p>"));
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        const QByteArray path = "/busy" + QByteArray::number(index++);
        server_.page(path, html(c.body));
        EXPECT_EQ(textOf(loader, server_.url(path)), std::nullopt);
        EXPECT_EQ(textOf(loader, server_.url("/normal")), "normal page");
    }
}

// Outer optional empty means the first callback never ran; inner nullopt means it ran with no
// text. Starting /quick while /slow is pending must answer /slow with none by the time /quick is
// answered.
TEST_F(PageTextLoaderTest, ALoadThatReplacesAPendingOneAnswersBoth) {
    PageTextLoader loader(kShortTimeouts);
    server_.silent("/slow");
    server_.page("/quick", html("<p>quick</p>"));
    std::optional<std::optional<QString>> first;
    loader.text(server_.url("/slow"), {}, [&](std::optional<QString> text) { first = text; });
    EXPECT_EQ(textOf(loader, server_.url("/quick")), "quick");
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, std::nullopt);
}

// As root, the web engine would end the whole app rather than start its sandboxed page
// processes; with the sandbox on, the loader answers none and never starts the engine.
TEST_F(PageTextLoaderTest, AsRootWithTheSandboxOnNoPageIsLoaded) {
    // Only an effective user id of 0 reaches the refusal being tested, so any other user skips.
    if (::geteuid() != 0) GTEST_SKIP() << "only the root user is refused";
    const QByteArray disabled = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    // The variable is removed so the sandbox is on for this load, and it is put back afterwards
    // for the tests that follow.
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    server_.page("/root", html("<p>never read</p>"));
    PageTextLoader loader(kShortTimeouts);
    const std::optional<QString> text = textOf(loader, server_.url("/root"));
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", disabled);
    EXPECT_EQ(text, std::nullopt);
    // No request reached the server, so the engine never started a page load.
    EXPECT_EQ(server_.requestCount("/root"), 0);
}

TEST(PageTextScriptTest, TheSelectorBecomesAStringLiteral) {
    struct Case {
        const char* fault;
        QString text;
        QString literal;
    } cases[] = {
        {"plain text altered", "#price", R"("#price")"},
        {"quote ends the literal", R"(a[title="x"])", R"("a[title=\"x\"]")"},
        {"backslash escapes the quote", R"(a\"b)", R"("a\\\"b")"},
        {"line break ends the statement", "a\nb\r", R"("a\nb\r")"},
        {"control character kept raw", QString(QChar(1)), R"("\u0001")"},
        {"lone surrogate encoded", QString(QChar(0xd800)), R"("")"},
        {"empty selector", "", R"("")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        EXPECT_EQ(jsStringLiteral(c.text), c.literal);
    }
}

TEST(PageTextScriptTest, TheScriptIsTheFixedPrefixTheLiteralAndTheFixedSuffix) {
    const QString script = pageTextScript("#a");
    // The prefix "(() => {\n  const selector = " is 28 characters and the literal "#a" with its
    // quotes is 4, which gives the first two terms of the size check below.
    EXPECT_TRUE(script.startsWith("(() => {\n  const selector = \"#a\";\n  let el = null;\n"));
    EXPECT_TRUE(script.endsWith("\n})()"));
    // The 199 is the length of the fixed suffix, so any change to the script's body changes this
    // total.
    EXPECT_EQ(script.size(), 28 + 4 + 199);
}

}  // namespace
}  // namespace velmora::app
