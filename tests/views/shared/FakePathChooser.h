#pragma once
#include "views/shared/PathChooser.h"

#include <QList>

// Answers every open panel with `answer` (none = cancelled) and keeps the
// requests it was asked.
class FakePathChooser : public PathChooser {
public:
    std::optional<QStringList> answer;
    QList<PathChooserRequest> requests;
    std::optional<QStringList> choose(QWidget *, const PathChooserRequest &request) override
    {
        requests << request;
        return answer;
    }
};
