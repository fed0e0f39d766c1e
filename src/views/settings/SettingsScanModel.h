#pragma once
#include <QString>
#include <QtGlobal>

// The Scan tab's working copy of the large-item threshold, in megabytes of
// 1,048,576 bytes. The slider moves freely; what is shown and applied is the
// value rounded to tens.
struct SettingsScanModel {
    static constexpr double minimumMB = 10.0;
    static constexpr double maximumMB = 2000.0;
    static constexpr qint64 bytesPerMB = 1048576;

    double thresholdMB = 100.0;

    // The nearest multiple of 10 (halves away from zero), at least 10.
    qint64 roundedThresholdMB() const;
    // "120 MB".
    QString valueText() const;
    // The service's threshold in bytes as megabytes.
    void load(qint64 largeThresholdBytes);
    // Moves the copy to the rounded value and returns the bytes to hand over.
    qint64 apply();
};
