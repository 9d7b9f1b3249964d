// The main of the test programs that load real pages: the web engine needs OpenGL contexts
// shared before the QApplication exists, which the common Qt test main does not ask for.
// Defining main here keeps the common one out of the program.
#include <gtest/gtest.h>
#include <QApplication>

#include "temporary_home.h"

int main(int argc, char** argv) {
    velmora::testing::useTemporaryHome();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
