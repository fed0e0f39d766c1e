#include "app/AppShell.h"

#include <gtest/gtest.h>

TEST(MainWindow, TitleAndSizes)
{
    MainWindow window;
    EXPECT_EQ(window.objectName(), "mainWindow");
    EXPECT_EQ(window.windowTitle(), "Sweepstead");
    EXPECT_EQ(window.size(), QSize(1180, 760));
    EXPECT_EQ(window.minimumSize(), QSize(980, 640));
    window.show();
    EXPECT_EQ(window.size(), QSize(1180, 760));
    window.resize(100, 100);
    EXPECT_EQ(window.size(), QSize(980, 640));
}
