#pragma once
#include <QLocale>
#include <clocale>
#include <functional>
#include <string>

// Runs `check` under the C locale and under a Turkish one (whose case rules
// differ), naming each, and restores the process's locales afterwards.
inline void underOtherLocales(const std::function<void(const char *setting)> &check)
{
    const std::string savedC = std::setlocale(LC_ALL, nullptr);
    const QLocale savedQt;
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale::c());
    check("C locale");
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    check("Turkish locale");
    std::setlocale(LC_ALL, savedC.c_str());
    QLocale::setDefault(savedQt);
}
