// The motion switch, the leaving picture, the bounce and the variable-colour
// symbol: animations run only with motion, and each ends in its end state.
#include "design/QBAppearance.h"
#include "design/QBMotion.h"
#include "design/QBSymbolLabel.h"

#include <QApplication>
#include <QDBusVariant>
#include <QPointer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <gtest/gtest.h>

namespace {

// Turns motion on for a scope. The destructor hands the decision back with std::nullopt instead of
// forcing motion off.
struct MotionOn {
    MotionOn() { QBMotion::setEnabledForTesting(true); }
    ~MotionOn() { QBMotion::setEnabledForTesting(std::nullopt); }
};

// Jumps to the end instead of waiting for the clock; a running animation that reaches its total
// duration stops and reports that it has finished.
void finish(QAbstractAnimation *animation) { animation->setCurrentTime(animation->totalDuration()); }

// deleteLater() only posts an event, which processEvents() may leave pending. Sending it here, for
// all objects, makes deletions visible to the next check.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// A shown window with a card above another widget. card is a QPointer so that a test can see it
// being deleted, and parent has to be declared first because the layout is built on it.
struct Column {
    QWidget parent;
    QVBoxLayout *layout = new QVBoxLayout(&parent);
    QPointer<QWidget> card = new QWidget;
    QWidget *below = new QWidget;
    Column()
    {
        card->setObjectName(QStringLiteral("card"));
        card->setFixedHeight(80);
        layout->addWidget(card);
        layout->addWidget(below);
        parent.resize(300, 200);
        parent.show();
    }
};

} // namespace

TEST(Motion, OffOnTheOffscreenPlatformUnlessATestTurnsItOn)
{
    EXPECT_FALSE(QBMotion::enabled());
    {
        // The inner block ends the guard's life, so the check after it sees the platform's own
        // answer again.
        MotionOn on;
        EXPECT_TRUE(QBMotion::enabled());
    }
    EXPECT_FALSE(QBMotion::enabled());
}

TEST(Motion, PortalSettingsThatAskForReducedMotion)
{
    const QString appearance = QStringLiteral("org.freedesktop.appearance");
    const QString desktop = QStringLiteral("org.gnome.desktop.interface");
    // reduces has three outcomes: true, false, or no value when the setting says nothing about
    // motion. Namespace and key must match together, so reduced-motion under the GNOME namespace
    // has no value. enable-animations counts the other way round, and a value wrapped in a
    // QDBusVariant is unwrapped first.
    struct Case {
        QString ns, key;
        QVariant value;
        std::optional<bool> reduces;
    };
    const QList<Case> cases = {
        {appearance, QStringLiteral("reduced-motion"), 1u, true},
        {appearance, QStringLiteral("reduced-motion"), 0u, false},
        {appearance, QStringLiteral("reduced-motion"), 7u, false}, // unknown values state no preference
        {appearance, QStringLiteral("reduced-motion"), QVariant::fromValue(QDBusVariant(1u)), true},
        {desktop, QStringLiteral("enable-animations"), false, true},
        {desktop, QStringLiteral("enable-animations"), true, false},
        {appearance, QStringLiteral("color-scheme"), 1u, std::nullopt},
        {desktop, QStringLiteral("reduced-motion"), 1u, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QBAppearance::reducedMotionOfPortalSetting(c.ns, c.key, c.value), c.reduces)
            << c.ns.toStdString() << " " << c.key.toStdString();
}

TEST(Motion, CollapseOutWithoutMotionRemovesTheWidgetAtOnce)
{
    Column column;
    // Null means there is nothing to wait for. The card goes at the next handling of deferred
    // deletions, and no picture is left in its place.
    EXPECT_EQ(QBMotion::collapseOut(column.card, QBMotion::easeOut(200)), nullptr);
    flushDeletes();
    EXPECT_TRUE(column.card.isNull());
    EXPECT_EQ(column.parent.findChild<QWidget *>(QStringLiteral("card.leaving")), nullptr);
}

TEST(Motion, CollapseOutLeavesAPictureInTheWidgetsPlaceUntilTheEnd)
{
    MotionOn on;
    Column column;
    QAbstractAnimation *animation = QBMotion::collapseOut(column.card, QBMotion::easeOut(200));
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->duration(), 200);
    // The card is deleted at the start of the animation, not at its end. From here on only the
    // picture, named after the card with ".leaving" added, holds its place at index 0 and its
    // height of 80.
    flushDeletes();
    EXPECT_TRUE(column.card.isNull());
    QPointer<QWidget> leaving = column.parent.findChild<QWidget *>(QStringLiteral("card.leaving"));
    ASSERT_FALSE(leaving.isNull());
    EXPECT_EQ(column.layout->indexOf(leaving), 0);
    EXPECT_EQ(leaving->height(), 80);

    // The end of the animation also removes the picture, so nothing stays behind in the layout.
    finish(animation);
    flushDeletes();
    EXPECT_TRUE(leaving.isNull());
}

TEST(Motion, BounceEndsAtRestAndNeedsMotion)
{
    QObject owner;
    // A bounce at rest has scale 1, so a scale still at 0 shows that the callback was never called
    // without motion.
    qreal scale = 0;
    EXPECT_EQ(QBMotion::bounce(&owner, [&](qreal s) { scale = s; }), nullptr);
    EXPECT_EQ(scale, 0);

    MotionOn on;
    QVariantAnimation *bounce = QBMotion::bounce(&owner, [&](qreal s) { scale = s; });
    ASSERT_NE(bounce, nullptr);
    // At 35 percent of its time the bounce is well above normal size. At the end it must be
    // exactly 1, or the target would stay slightly scaled.
    bounce->setCurrentTime(bounce->duration() * 35 / 100);
    EXPECT_GT(scale, 1.1);
    finish(bounce);
    EXPECT_EQ(scale, 1.0);
}

TEST(Motion, VariableColorRunsOnlyWhileActiveWithMotion)
{
    // Without motion the label keeps the request but starts no animation, so active and running
    // are two separate states.
    QBSymbolLabel still(QStringLiteral("antenna.radiowaves.left.and.right"), Qt::black, 10);
    still.setVariableColorActive(true);
    EXPECT_TRUE(still.isVariableColorActive());
    EXPECT_FALSE(still.isVariableColorRunning());

    MotionOn on;
    for (const char *name : {"antenna.radiowaves.left.and.right", "pause.circle.fill"}) {
        QBSymbolLabel symbol(QLatin1String(name), Qt::black, 10);
        symbol.setFixedSize(14, 14);
        symbol.setVariableColorActive(true);
        EXPECT_TRUE(symbol.isVariableColorRunning()) << name;
        // Layers lit and dimmed in turn still draw the symbol.
        auto *cycle = symbol.findChild<QVariantAnimation *>(QStringLiteral("variableColor"));
        ASSERT_NE(cycle, nullptr);
        // A third of the way in, the layers are in the middle of their cycle, where a wrong
        // opacity could make the symbol vanish.
        cycle->setCurrentTime(cycle->duration() / 3);
        QImage drawn(symbol.size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels, so it is cleared first. DrawChildren alone leaves out
        // the window background, so any pixel with alpha comes from the symbol.
        drawn.fill(Qt::transparent);
        symbol.render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
        bool inked = false;
        for (int y = 0; y < drawn.height() && !inked; ++y)
            for (int x = 0; x < drawn.width() && !inked; ++x)
                inked = qAlpha(drawn.pixel(x, y)) > 0;
        EXPECT_TRUE(inked) << name;
        symbol.setVariableColorActive(false);
        EXPECT_FALSE(symbol.isVariableColorRunning()) << name;
    }
}
