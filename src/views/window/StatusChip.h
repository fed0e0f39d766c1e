#pragma once
#include <QString>

// The toolbar chip: what the scan is doing, or the safe bytes it found.
struct StatusChip {
    enum class Tone { accent, review, safe };
    bool visible = false;
    QString title;
    QString symbol;
    Tone tone = Tone::accent;
    QString accessibleName;

    bool operator==(const StatusChip &) const = default;

    static StatusChip make(bool isScanning, bool isPaused, qint64 safeInsightsBytes);
};
