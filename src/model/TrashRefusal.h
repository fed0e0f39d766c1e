#pragma once
#include <QHash>
#include <QString>
#include <optional>

// Why the Trash executor's guard refuses a path, and what the user can do
// instead: shown in place of a Trash control that could only fail.
struct TrashRefusal {
    QString reason;  // the guard's sentence: "Sweepstead will not move … to the Trash: it is …."
    QString instead; // what to do instead; empty where nothing should remove it
    QString command; // a command to copy and run (the package manager's); may be empty

    bool operator==(const TrashRefusal &) const = default;

    // The reason, what to do instead and the command, in one line.
    QString note() const
    {
        QString text = reason;
        for (const QString &part : {instead, command})
            if (!part.isEmpty())
                text += QLatin1Char(' ') + part;
        return text;
    }
};

// What the guard refuses among the paths a window shows, by path as the
// results hold it; a path not in it is allowed or not asked yet.
using TrashRefusalTable = QHash<QString, TrashRefusal>;

// The refusal of `path` in `table`; none where the path is allowed or not asked yet.
inline std::optional<TrashRefusal> refusalAt(const TrashRefusalTable &table, const QString &path)
{
    const auto found = table.constFind(path);
    return found == table.cend() ? std::nullopt : std::optional<TrashRefusal>(*found);
}
