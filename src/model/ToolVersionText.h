#pragma once
#include <QString>
#include <QStringView>

namespace ToolVersionText {

// Managers name version folders "v20.11.0" where version files say "20";
// one leading "v" (either case) is set aside before versions are compared.
inline QStringView withoutLeadingV(const QString &version)
{
    QStringView view(version);
    if (view.startsWith(QLatin1Char('v'), Qt::CaseInsensitive))
        view = view.mid(1);
    return view;
}

} // namespace ToolVersionText
