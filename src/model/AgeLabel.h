#pragma once
#include <QString>

// The long end of an age label, shared by every record's own table of texts:
// 30 to 59 days read as one month, up to 364 days as whole months (days / 30),
// 365 to 729 days as one year, from there whole years (days / 365). `months`
// and `years` hold "%1" where the number goes.
struct LongAgeTexts {
    QString oneMonth;
    QString months;
    QString oneYear;
    QString years;

    static constexpr qint64 kFirstMonthDay = 30;

    // For `days` of at least 30.
    QString forDays(qint64 days) const
    {
        if (days < 60)
            return oneMonth;
        if (days < 365)
            return months.arg(days / 30);
        if (days < 730)
            return oneYear;
        return years.arg(days / 365);
    }
};
