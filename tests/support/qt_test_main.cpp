// The main of every test program with Qt: a QApplication on the offscreen platform, so that
// tests can run the event loop (QTest::qWait, QSignalSpy::wait) and make widgets.
#include <QApplication>
#include <gtest/gtest.h>

#include "temporary_home.h"

int main(int argc, char** argv) {
    velmora::testing::useTemporaryHome();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
