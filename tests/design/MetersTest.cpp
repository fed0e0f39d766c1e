/*
 * Checks the sizes, colours and texts of two small meters and the line breaks of an action bar.
 * Tables of input and expected result go through static functions first, then a widget is built to
 * see that it uses the same rules. The bar is laid out by hand at three widths.
 */
#include "design/DiskUsageRing.h"
#include "design/QBActionBar.h"
#include "design/QBColor.h"
#include "design/QBListMetricBar.h"

#include <QLayout>
#include <cmath>

TEST(QBListMetricBar, FillWidthIsClampedWithAStub)
{
    // With a width of 200, 0.25 gives 50. 0.01 would give 2 and is raised to the stub of 4, as are
    // zero, negative values and nan; anything above 1 stops at 200.
    const struct {
        double fraction;
        qreal expected;
    } cases[] = {{0.0, 4}, {-0.5, 4}, {0.01, 4}, {0.25, 50}, {1.0, 200}, {1.7, 200}, {std::nan(""), 4}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(QBListMetricBar::fillWidth(200, c.fraction), c.expected) << c.fraction;
    QBListMetricBar bar(0.5, QBColor::info());
    EXPECT_EQ(bar.height(), 5);
}

TEST(DiskUsageRing, ColoursTextsAndAccessibleNamesAtTheBounds)
{
    // The shown text rounds while the spoken one cuts off: 0.456 gives 46% and 45. In floating
    // point 0.29 * 100 falls just below 29, so cutting off alone would say 28. The colours change
    // only above a bound: 0.75 and 0.9 still have the lower one's colour.
    const struct {
        double fraction;
        QColor color;
        const char *percent;
        const char *accessible;
    } cases[] = {
        {-0.3, QBColor::accent(), "0%", "Disk 0 percent used"},
        {0.0, QBColor::accent(), "0%", "Disk 0 percent used"},
        {0.456, QBColor::accent(), "46%", "Disk 45 percent used"},
        {0.29, QBColor::accent(), "29%", "Disk 29 percent used"}, // whole percents (df's) read as they show
        {0.57, QBColor::accent(), "57%", "Disk 57 percent used"},
        {0.75, QBColor::accent(), "75%", "Disk 75 percent used"},
        {0.76, QBColor::review(), "76%", "Disk 76 percent used"},
        {0.9, QBColor::review(), "90%", "Disk 90 percent used"},
        {0.91, QBColor::danger(), "91%", "Disk 91 percent used"},
        {0.999, QBColor::danger(), "100%", "Disk 99 percent used"},
        {1.4, QBColor::danger(), "100%", "Disk 100 percent used"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DiskUsageRing::ringColor(c.fraction), c.color) << c.fraction;
        EXPECT_EQ(DiskUsageRing::percentText(c.fraction), QString::fromLatin1(c.percent)) << c.fraction;
        EXPECT_EQ(DiskUsageRing::accessibleText(c.fraction), QString::fromLatin1(c.accessible)) << c.fraction;
    }
    DiskUsageRing ring(0.456, 6, 64);
    EXPECT_EQ(ring.accessibleName(), "Disk 45 percent used");
    EXPECT_EQ(ring.size(), QSize(64, 64));
    // A new fraction must also renew the accessible name, not only the drawing.
    ring.setFraction(0.91);
    EXPECT_EQ(ring.accessibleName(), "Disk 91 percent used");
}

TEST(QBActionBar, GoesOnOntoFurtherLinesInANarrowColumnWithTheStretchedPartAtTheRight)
{
    QBActionBar bar;
    // Fixed sizes make the positions below depend only on the widths and the gaps. The bar is the
    // parent and deletes the buttons.
    auto button = [&](int width) {
        auto *b = new QWidget(&bar);
        b->setFixedSize(width, 20);
        bar.addWidget(b);
        return b;
    };
    QWidget *first = button(100);
    QWidget *second = button(100);
    bar.addStretch();
    QWidget *last = button(80);

    // The gap is 8 and the top margin 4. The three buttons need 100 + 8 + 100 + 8 + 80 = 296, so
    // 250 is too narrow and the last one moves down to y = 4 + 20 + 8 = 32, at x = 250 - 80 = 170.
    struct Case {
        int width;
        QPoint first, second, last;
        int height;
    } cases[] = {
        // One line: the part after the stretch at the right end.
        {400, {0, 4}, {108, 4}, {320, 4}, 24},
        // The last button goes onto a line of its own, still at the right.
        {250, {0, 4}, {108, 4}, {170, 32}, 52},
        // Each on its own line; nothing is ever pushed past the edge.
        {150, {0, 4}, {0, 32}, {70, 60}, 80},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(bar.heightForWidth(c.width), c.height) << c.width;
        bar.resize(c.width, c.height);
        // The bar is never shown, so the layout is applied directly instead of waiting for events.
        bar.layout()->setGeometry(bar.rect());
        EXPECT_EQ(first->pos(), c.first) << c.width;
        EXPECT_EQ(second->pos(), c.second) << c.width;
        EXPECT_EQ(last->pos(), c.last) << c.width;
        // QRect::right() is the last column inside the rectangle, hence width - 1.
        for (QWidget *b : {first, second, last})
            EXPECT_LE(b->geometry().right(), c.width - 1) << c.width;
    }
    // As narrow as its widest button, and one line wide when there is room.
    EXPECT_EQ(bar.minimumSizeHint().width(), 100);
    EXPECT_EQ(bar.sizeHint().width(), 296);
}
