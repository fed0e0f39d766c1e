// The test main: a Qt application object for the whole run, on an offscreen
// platform, with HOME, the XDG folders and TMPDIR pointed at a throw-away
// folder before anything can read them, so no test ever touches the real
// home folder, Trash or preferences.
#include "support/TestEnvironment.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestEnvironment::isolateProcess();
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Sweepstead"));
    QCoreApplication::setApplicationName(QStringLiteral("Sweepstead"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
