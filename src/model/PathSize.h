#pragma once
#include <QString>

// A large item of the home folder that no rule explains. Not stored.
struct PathSize {
    QString path;
    qint64 size = 0;
    bool isDirectory = false;

    bool operator==(const PathSize &) const = default;
};

size_t qHash(const PathSize &item, size_t seed = 0);
