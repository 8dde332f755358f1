// Shared main for every test executable: a GUI application (offscreen platform) so that
// tests can run the event loop and load views, and private data directories so that no test
// touches a user's files.
#include "support/sanitizer_defaults.h"
#include "support/temp_dirs.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    pacelark::testing::isolateUserDirectories();
    // Test discovery runs the executables at build time, where there may be no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
