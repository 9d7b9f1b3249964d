/*
 * Checks the model that asks a state source about each of the 19 bundles and stores what it hears
 * back. A fake source is scripted per bundle identifier. It can answer enabled, disabled, with no
 * state, never, twice, from another thread, or only when the test releases it. The model is driven
 * through refresh() and read back through state(), browser(), enabledCount() and states().
 * refreshAndCheckTheRun holds the checks every refresh shares, and the later tests cover the
 * time-out, late and orphaned answers, one question in flight at a time, and setStates' change
 * detection.
 */
#include "app/core/extensions/extension_status_model.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/platform/browsers/extension_state_source.h"
#include "fake_extension_state_source.h"
#include "qt_wait.h"

namespace velmora::app {
namespace {

using State = ExtensionStatusModel::State;
using Reply = testing::FakeExtensionStateSource::Reply;
using namespace std::chrono_literals;

// Runs one refresh to its end and checks what every refresh must do, whatever the answers.
void refreshAndCheckTheRun(ExtensionStatusModel& model,
                           const testing::FakeExtensionStateSource& source) {
    // Listening starts before refresh(), so no signal emitted while the refresh begins is missed.
    QSignalSpy finished(&model, &ExtensionStatusModel::refreshFinished);
    int changes = 0;
    bool offMainThread = false;
    // Counts emissions and records whether any of them ran off the thread that owns the
    // application object. Answers given on another thread must reach observers only on the main
    // thread.
    QObject::connect(&model, &ExtensionStatusModel::statesChanged, [&] {
        ++changes;
        offMainThread |= QThread::currentThread() != QCoreApplication::instance()->thread();
    });
    model.refresh();
    ASSERT_TRUE(finished.wait(10000));
    // Keeps the event loop turning after the finish signal so that a second finish or an extra
    // change would still be counted.
    QTest::qWait(20);  // anything late still gets a chance to show up
    EXPECT_EQ(finished.count(), 1);
    // Nineteen is one change per bundle, including a bundle left unknown after a time-out, so a
    // bundle that never answers still gets a stored entry.
    EXPECT_EQ(changes, 19) << "observers are told of every stored answer";
    EXPECT_FALSE(offMainThread);

    std::vector<testing::FakeExtensionStateSource::Question> expected;
    // The expected questions, in bundle order. The flag is true only for crumbgate, which is asked
    // through its own kind of question.
    for (VelmoraExtension e : kAllVelmoraExtensions) {
        expected.push_back({e == VelmoraExtension::crumbgate, bundleIdentifier(e)});
    }
    EXPECT_EQ(source.questions(), expected)
        << "case order; the content blocker only through its own question";
    EXPECT_EQ(model.states().size(), 19u);
}

// Each row gives one reply to every bundle and overrides it for one bundle, then checks each
// bundle's state and the enabled count. With one bundle disabled or silent among enabled ones, the
// count is 19 - 1 = 18.
TEST(ExtensionStatusModelTest, RefreshStoresEachAnswer) {
    struct Case {
        const char* fault;
        Reply everyone;
        VelmoraExtension special;
        Reply specialReply;
        State expectedForEveryone;
        State expectedForSpecial;
        int enabledCount;
    };
    const Case cases[] = {
        {"every bundle turned on counts nineteen", Reply::enabled, VelmoraExtension::crumbgate,
         Reply::enabled, State::enabled, State::enabled, 19},
        {"no state reads unknown, not disabled", Reply::noState, VelmoraExtension::reelsweep,
         Reply::noState, State::unknown, State::unknown, 0},
        {"a bundle turned off reads disabled", Reply::enabled, VelmoraExtension::vigilon,
         Reply::disabled, State::enabled, State::disabled, 18},
        {"a bundle that never answers is given up and the refresh goes on", Reply::enabled,
         VelmoraExtension::crumbgate, Reply::never, State::enabled, State::unknown, 18},
        {"the first bundle never answering still reaches the last", Reply::disabled,
         VelmoraExtension::duskveil, Reply::never, State::disabled, State::unknown, 0},
        {"a second answer to one question is ignored", Reply::disabled, VelmoraExtension::foliosnap,
         Reply::twice, State::disabled, State::enabled, 1},
        {"answers from another thread are stored on the main thread", Reply::onOtherThread,
         VelmoraExtension::crumbgate, Reply::onOtherThread, State::enabled, State::enabled, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        testing::FakeExtensionStateSource source;
        source.replyToAll(c.everyone);
        source.reply(bundleIdentifier(c.special), c.specialReply);
        // A 100 ms limit per question keeps the never-answering rows short; that bundle ends up
        // unknown instead of holding the refresh open.
        ExtensionStatusModel model(source, 100ms);
        refreshAndCheckTheRun(model, source);
        for (VelmoraExtension e : kAllVelmoraExtensions) {
            SCOPED_TRACE(std::string(rawValue(e)));
            EXPECT_EQ(model.state(e),
                      e == c.special ? c.expectedForSpecial : c.expectedForEveryone);
        }
        EXPECT_EQ(model.enabledCount(), c.enabledCount);
    }
}

// Constructing the model asks nothing. States read unknown and the source has received no question
// until refresh() is called.
TEST(ExtensionStatusModelTest, EverythingIsUnknownBeforeTheFirstRefresh) {
    testing::FakeExtensionStateSource source;
    source.replyToAll(Reply::enabled);
    ExtensionStatusModel model(source);
    for (VelmoraExtension e : kAllVelmoraExtensions) EXPECT_EQ(model.state(e), State::unknown);
    EXPECT_EQ(model.enabledCount(), 0);
    EXPECT_TRUE(source.questions().empty());
}

// A source with no states still yields one entry per bundle, all unknown. So states().size()
// counts bundles asked, not answers that carry a value.
TEST(ExtensionStatusModelTest, ASourceWithoutStatesLeavesEveryBundleUnknown) {
    NoStateExtensionStateSource source;
    ExtensionStatusModel model(source);
    QSignalSpy finished(&model, &ExtensionStatusModel::refreshFinished);
    model.refresh();
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(model.states().size(), 19u);
    for (VelmoraExtension e : kAllVelmoraExtensions) EXPECT_EQ(model.state(e), State::unknown);
    EXPECT_EQ(model.enabledCount(), 0);
}

TEST(ExtensionStatusModelTest, AsksOneQuestionAtATime) {
    testing::FakeExtensionStateSource source;
    // Held replies keep each question open until answerHeld, so the test can see whether the next
    // question goes out before the current one is answered.
    source.replyToAll(Reply::held);
    ExtensionStatusModel model(source);
    QSignalSpy finished(&model, &ExtensionStatusModel::refreshFinished);
    model.refresh();
    for (std::size_t asked = 1; asked <= 19; ++asked) {
        QTest::qWait(5);
        ASSERT_EQ(source.questions().size(), asked) << "the next question waits for the answer";
        ASSERT_EQ(source.heldCount(), 1u);
        // Even turns are answered on, so among 19 questions the turns 2, 4, ..., 18 give 9 enabled
        // bundles. The checks below show that crumbgate falls on an even turn and duskveil on an
        // odd one.
        const bool on = asked % 2 == 0;
        source.answerHeld(ExtensionState{on, on ? "Chromium" : ""});
        // Each answer adds exactly one entry, so after the nth answer the model holds n.
        ASSERT_TRUE(testing::waitUntil([&] { return model.states().size() == asked; }));
    }
    // The finish signal may already have fired during the last waitUntil, and wait() alone would
    // then miss it.
    ASSERT_TRUE(finished.count() == 1 || finished.wait(10000));
    EXPECT_EQ(model.enabledCount(), 9);
    EXPECT_EQ(model.state(VelmoraExtension::crumbgate), State::enabled);
    // Each answer's browser is kept with it, for the texts that name it.
    EXPECT_EQ(model.browser(VelmoraExtension::crumbgate), "Chromium");
    EXPECT_EQ(model.browser(VelmoraExtension::duskveil), "");
}

// A 20 ms limit gives up on duskveil, whose reply is held. Releasing that answer after the refresh
// has finished must leave its state, its browser, the change count and the finish count as they
// were.
TEST(ExtensionStatusModelTest, AnAnswerAfterTheTimeOutChangesNothing) {
    testing::FakeExtensionStateSource source;
    source.replyToAll(Reply::enabled);
    source.reply(bundleIdentifier(VelmoraExtension::duskveil), Reply::held);
    ExtensionStatusModel model(source, 20ms);
    QSignalSpy finished(&model, &ExtensionStatusModel::refreshFinished);
    model.refresh();
    ASSERT_TRUE(finished.wait(10000));
    QSignalSpy changed(&model, &ExtensionStatusModel::statesChanged);
    source.answerHeld(ExtensionState{true, "Firefox"});
    QTest::qWait(20);
    EXPECT_EQ(model.state(VelmoraExtension::duskveil), State::unknown);
    EXPECT_EQ(model.browser(VelmoraExtension::duskveil), "");
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(finished.count(), 1) << "a late answer must not run the rest of the refresh again";
}

// The model is destroyed while a question is still held, and the question is then answered. The
// answer must not reach the destroyed model or start the next question, so the source still
// records only the first.
TEST(ExtensionStatusModelTest, AnAnswerAfterTheModelIsGoneIsDropped) {
    testing::FakeExtensionStateSource source;
    source.replyToAll(Reply::held);
    auto model = std::make_unique<ExtensionStatusModel>(source);
    model->refresh();
    ASSERT_EQ(source.heldCount(), 1u);
    model.reset();
    source.answerHeld(ExtensionState{true, "Chromium"});
    QTest::qWait(20);
    EXPECT_EQ(source.questions().size(), 1u);
}

// setStates emits statesChanged only when the new map differs from the stored one. The same map a
// second time is silent, and a changed value emits again.
TEST(ExtensionStatusModelTest, AssigningEqualStatesTellsNobody) {
    testing::FakeExtensionStateSource source;
    ExtensionStatusModel model(source);
    QSignalSpy changed(&model, &ExtensionStatusModel::statesChanged);
    const ExtensionStatusModel::States some{{VelmoraExtension::vigilon, State::enabled}};
    model.setStates(some);
    EXPECT_EQ(changed.count(), 1);
    model.setStates(some);
    EXPECT_EQ(changed.count(), 1);
    model.setStates({{VelmoraExtension::vigilon, State::disabled}});
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(model.state(VelmoraExtension::vigilon), State::disabled);
}

}  // namespace
}  // namespace velmora::app
