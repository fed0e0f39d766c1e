#pragma once
#include <QMainWindow>

// The main window of the application.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
};

// Creates the application object and the main window and runs the event loop.
int runSweepstead(int argc, char **argv);
