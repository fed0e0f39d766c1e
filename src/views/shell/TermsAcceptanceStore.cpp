/*
 * Remembers which version of the terms was accepted and starts the first upload that this permits.
 */
#include "views/shell/TermsAcceptanceStore.h"

#include "platform/AppInfo.h"
#include "platform/Clock.h"
#include "platform/Preferences.h"
#include "views/shell/InstallStatsStore.h"
#include "views/shell/InstallStatsUploader.h"
#include "views/shell/SharedInstance.h"


TermsAcceptanceStore &TermsAcceptanceStore::shared()
{
    return sharedInstance<TermsAcceptanceStore>([] { return new TermsAcceptanceStore; });
}

void TermsAcceptanceStore::resetSharedForTesting() { sharedInstanceSlot<TermsAcceptanceStore>().reset(); }

TermsAcceptanceStore::TermsAcceptanceStore()
    : m_accepted(Preferences::string(acceptedVersionKey) == currentVersion)
{
}

void TermsAcceptanceStore::accept()
{
    const qint64 now = Clock::current().now().toMSecsSinceEpoch();
    const QString appVersion = AppInfo::versionOrZero();
    Preferences::setString(acceptedVersionKey, currentVersion);
    Preferences::setInteger(acceptedAtMsKey, now);
    Preferences::setString(acceptedAppVersionKey, appVersion);
    Preferences::setBoolean(uploadPendingKey, true);
    // Accepting again renews the stored values but emits no change.
    if (!m_accepted) {
        m_accepted = true;
        emit hasAcceptedCurrentTermsChanged(true);
    }
    // Recorded before the upload is requested, so the payload carries the acceptance.
    InstallStatsStore::shared().recordTermsAccepted(currentVersion, now, appVersion);
    InstallStatsUploader::shared().scheduleUpload(true);
}
