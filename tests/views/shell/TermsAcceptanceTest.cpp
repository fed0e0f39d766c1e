/*
 * Checks that consent to the terms is tied to one exact version string and is written by an
 * explicit accept, not by ticking the box or leaving the gate. Some tests drive the store directly
 * and others drive the gate view built on it, then both read the outcome back from Preferences.
 * The store is reached through shared(), so a test that changes its preferences directly, or plays
 * a new launch, resets that instance before asking again.
 */
#include "views/shell/ShellTestSupport.h"

#include "platform/Preferences.h"
#include "views/shell/TermsAcceptanceView.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using TermsAcceptanceTest = ShellTest;

TEST_F(TermsAcceptanceTest, OnlyTheCurrentVersionCountsAsAccepted)
{
    // The match is exact: the day before, a trailing space and an empty string are refused just as
    // a missing value is.
    const QList<QPair<std::optional<QString>, bool>> stored = {
        {std::nullopt, false}, {QString("2026-10-28"), false}, {QString("2026-10-29 "), false},
        {QString(""), false},  {QString("2026-10-29"), true},
    };
    for (const auto &[value, accepted] : stored) {
        if (value)
            Preferences::setString("Terms.acceptedVersion", *value);
        else
            Preferences::remove("Terms.acceptedVersion");
        // Without the reset, the answer could come from an instance that was set up with the
        // previous row's value.
        TermsAcceptanceStore::resetSharedForTesting();
        EXPECT_EQ(TermsAcceptanceStore::shared().hasAcceptedCurrentTerms(), accepted) << value.value_or("<none>").toStdString();
    }
}

TEST_F(TermsAcceptanceTest, AcceptingRecordsTheTermsAndTheStatistics)
{
    // The app version is pinned first because accepting writes it under both the Terms and the
    // Analytics keys checked below.
    AppInfo::setConstantsForTesting(AppInfo::Constants{QString("5"), QString("1.4.2"), std::nullopt});
    TermsAcceptanceStore &store = TermsAcceptanceStore::shared();
    // The spy has to be connected before accept(), or it would miss the signal and count zero.
    QSignalSpy changed(&store, &TermsAcceptanceStore::hasAcceptedCurrentTermsChanged);
    store.accept();
    EXPECT_TRUE(store.hasAcceptedCurrentTerms());
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(Preferences::string("Terms.acceptedVersion"), "2026-10-29");
    // The same millisecond value ends the funnel event below, so the preference and the statistics
    // agree on the moment of consent.
    EXPECT_EQ(Preferences::integer("Terms.acceptedAtMs"), 1'800'000'000'000);
    EXPECT_EQ(Preferences::string("Terms.acceptedAppVersion"), "1.4.2");
    EXPECT_EQ(Preferences::boolean("Terms.acceptanceUploadPending"), true);
    EXPECT_EQ(Preferences::boolean("Analytics.termsAccepted"), true);
    EXPECT_EQ(Preferences::string("Analytics.termsAcceptedAppVersion"), "1.4.2");
    EXPECT_EQ(InstallStatsStore::shared().funnelEvents().last(), "terms_accepted@1800000000000");
    EXPECT_EQ(delayed.pending().size(), 1); // the forced upload, 2 s later
    // A new launch starts accepted; the pending upload flag survives it.
    TermsAcceptanceStore::resetSharedForTesting();
    EXPECT_TRUE(TermsAcceptanceStore::shared().hasAcceptedCurrentTerms());
    EXPECT_EQ(Preferences::boolean("Terms.acceptanceUploadPending"), true);
}

TEST_F(TermsAcceptanceTest, TheGateAcceptsOnlyWhenTicked)
{
    TermsAcceptanceView gate(TermsAcceptanceStore::shared());
    gate.show();
    auto *box = gate.findChild<QCheckBox *>("termsAcknowledgement");
    auto *accept = gate.findChild<QPushButton *>("termsAccept");
    // Both pointers are dereferenced below, so a missing widget has to stop the test here.
    ASSERT_TRUE(box && accept);
    EXPECT_EQ(box->text(), "I have read and agree to the Terms of Service (version 2026-10-29), including the "
                           "no-liability terms.");
    EXPECT_EQ(gate.findChild<QLabel *>("termsVersionLine")->text(), "Version 2026-10-29 \u00b7 Required to use Sweepstead");
    EXPECT_FALSE(accept->isEnabled());

    // Return has to obey the same condition as the button: while the box is unticked the key
    // stores nothing.
    QTest::keyClick(&gate, Qt::Key_Return);
    EXPECT_FALSE(TermsAcceptanceStore::shared().hasAcceptedCurrentTerms());
    box->setChecked(true);
    EXPECT_TRUE(accept->isEnabled());
    // Unticking takes the permission back, so the button follows the box in both directions.
    box->setChecked(false);
    EXPECT_FALSE(accept->isEnabled());
    box->setChecked(true);
    QTest::keyClick(&gate, Qt::Key_Return);
    EXPECT_TRUE(TermsAcceptanceStore::shared().hasAcceptedCurrentTerms());

    // A new gate starts unticked.
    TermsAcceptanceView again(TermsAcceptanceStore::shared());
    // The store already counts as accepted here, which shows that the tick is not filled in from
    // it.
    EXPECT_FALSE(again.acknowledged());
}

TEST_F(TermsAcceptanceTest, EscapeAndQuitLeaveWithoutStoringAnything)
{
    TermsAcceptanceView gate(TermsAcceptanceStore::shared());
    gate.show();
    QSignalSpy quit(&gate, &TermsAcceptanceView::quitRequested);
    QSignalSpy link(&gate, &TermsAcceptanceView::linkRequested);
    // Ticking first makes this the stricter case: a ticked box without an accept must leave no
    // trace.
    gate.findChild<QCheckBox *>("termsAcknowledgement")->setChecked(true);
    QTest::keyClick(&gate, Qt::Key_Escape);
    gate.findChild<QPushButton *>("termsQuit")->click();
    // One request comes from Escape and one from the button.
    EXPECT_EQ(quit.size(), 2);
    // Testing for the key itself also catches an empty or false value that a plain read might
    // hide.
    EXPECT_FALSE(Preferences::contains("Terms.acceptedVersion"));
    EXPECT_FALSE(Preferences::contains("Terms.acceptanceUploadPending"));
    EXPECT_FALSE(TermsAcceptanceStore::shared().hasAcceptedCurrentTerms());

    gate.findChild<QPushButton *>("termsLink")->click();
    // The assertion guards first(), which needs a recorded signal to read from.
    ASSERT_EQ(link.size(), 1);
    EXPECT_EQ(link.first().first().toUrl(), QUrl("https://sweepstead.example/terms"));
}
