#pragma once
#include "views/shared/ProjectPresentation.h"

#include <QObject>
#include <functional>
#include <optional>

// What the disk says about the project a pane shows (the Flutter probes,
// its place under the search roots, its icon, whether the Trash takes it),
// asked on a worker once per project and project list. Until the answer is
// in, the pane shows what the path alone says; an answer for a project no
// longer shown is dropped.
class SelectedProjectFacts : public QObject {
    Q_OBJECT
public:
    struct Answer {
        ProjectFacts facts;
        std::optional<QString> iconPath;
        bool trashAllowed = false;
        bool operator==(const Answer &) const = default;
    };
    // The disk's answer for one project (any thread).
    using Probe = std::function<Answer(const Project &)>;
    static Answer probe(const Project &project);

    explicit SelectedProjectFacts(QObject *parent = nullptr);

    // The worker's answer when it is in for this very project, else what the
    // path alone says (no icon, no Trash); asks a worker if nobody has yet.
    Answer answerFor(const Project &project);
    // Forgets the answer (a new project list): the next `answerFor` asks again.
    void clear();
    bool isAsking() const { return m_asking.has_value(); }
    // Tests put a probe of their own here.
    void setProbe(Probe probe) { m_probe = std::move(probe); }

signals:
    // The answer for the project last asked about is in.
    void answered();

private:
    Probe m_probe;
    std::optional<Project> m_asking;
    std::optional<Answer> m_answer;
    quint64 m_round = 0;
};
