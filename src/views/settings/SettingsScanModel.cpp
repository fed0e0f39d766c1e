/*
 * Converts the large-item threshold between bytes and megabytes and rounds it to tens for display
 * and hand-over.
 */
#include "views/settings/SettingsScanModel.h"

#include <cmath>

qint64 SettingsScanModel::roundedThresholdMB() const
{
    // 54.9 becomes 5.49, then 5, so 50; 3 gives 0 and is raised to 10.
    const qint64 rounded = qint64(std::round(thresholdMB / 10.0)) * 10;
    return rounded < 10 ? 10 : rounded;
}

QString SettingsScanModel::valueText() const
{
    return QString::number(roundedThresholdMB()) + QStringLiteral(" MB");
}

void SettingsScanModel::load(qint64 largeThresholdBytes)
{
    thresholdMB = double(largeThresholdBytes) / double(bytesPerMB);
}

qint64 SettingsScanModel::apply()
{
    const qint64 megabytes = roundedThresholdMB();
    thresholdMB = double(megabytes);
    return megabytes * bytesPerMB;
}
