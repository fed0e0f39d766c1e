#pragma once
#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QString>

// The locale's medium date style, which QLocale lacks: its long date without
// the weekday and with the month abbreviated ("Jan 5, 2024" in English).
inline QString mediumDateText(const QDate &date, const QLocale &locale = QLocale())
{
    QString format = locale.dateFormat(QLocale::LongFormat);
    static const QRegularExpression weekday(QStringLiteral("d{4}[,.]?\\s*"));
    format.remove(weekday);
    format.replace(QLatin1String("MMMM"), QLatin1String("MMM"));
    return locale.toString(date, format.trimmed());
}
