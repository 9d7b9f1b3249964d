// Running the Qt event loop until something holds, for tests. GoogleTest knows nothing of
// QTest's QTRY_* failures, so tests assert on the answer instead.
#pragma once

#include <QElapsedTimer>
#include <QTest>

#include <functional>

namespace velmora::testing {

// Runs the event loop until `condition` holds or `timeoutMs` passes; the final answer.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs) return condition();
        QTest::qWait(5);
    }
    return true;
}

}  // namespace velmora::testing
