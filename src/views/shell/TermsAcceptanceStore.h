#pragma once
#include <QObject>
#include <QString>

// Which version of the terms of service the user accepted. The main window
// and the Settings window show the terms gate, and every menu command stays
// disabled, until the current version has been accepted. Lives on the GUI
// thread.
class TermsAcceptanceStore : public QObject {
    Q_OBJECT
public:
    static inline const QString currentVersion = QStringLiteral("2026-10-29");
    static inline const QString acceptedVersionKey = QStringLiteral("Terms.acceptedVersion");
    static inline const QString acceptedAtMsKey = QStringLiteral("Terms.acceptedAtMs");
    static inline const QString acceptedAppVersionKey = QStringLiteral("Terms.acceptedAppVersion");
    static inline const QString uploadPendingKey = QStringLiteral("Terms.acceptanceUploadPending");

    static TermsAcceptanceStore &shared();
    // Drops the shared store, so the next use reads the preferences again.
    static void resetSharedForTesting();

    bool hasAcceptedCurrentTerms() const { return m_accepted; }
    // Records the acceptance of the current version, swaps every gate for the
    // content, counts it in the install statistics and asks for an upload.
    void accept();

signals:
    void hasAcceptedCurrentTermsChanged(bool accepted);

private:
    TermsAcceptanceStore();
    bool m_accepted = false;
};
