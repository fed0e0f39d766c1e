#include "app/AppShell.h"

#include "design/QBAppearance.h"

#include <QApplication>

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Sweepstead"));
    setMinimumSize(980, 640);
    resize(1180, 760);
}

int runSweepstead(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Sweepstead"));
    QCoreApplication::setApplicationName(QStringLiteral("Sweepstead"));
    QApplication::setApplicationDisplayName(QStringLiteral("Sweepstead"));
    QBAppearance::instance().followDesktop();
    MainWindow window;
    window.show();
    return app.exec();
}
