// The main of every test program without Qt.
#include <gtest/gtest.h>

#include "temporary_home.h"

int main(int argc, char** argv) {
    velmora::testing::useTemporaryHome();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
