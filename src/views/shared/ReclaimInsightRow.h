#pragma once
#include "model/Insight.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

// The row of one Biggest-wins insight: the kind picks the well's symbol and
// the chip, the safety the colour.
class ReclaimInsightRow : public QWidget {
    Q_OBJECT
public:
    struct Chip {
        QString title;
        QString symbol; // empty: none
        QColor color;
        bool operator==(const Chip &) const = default;
    };
    struct Plan {
        QString wellSymbol;
        QColor color;
        QString headline;
        QString sizeText;
        QString path;
        QList<Chip> chips;
    };
    static QString kindSymbol(ReclaimInsightKind kind);
    static QString kindChipTitle(ReclaimInsightKind kind);
    static Plan plan(const ReclaimInsight &insight);

    explicit ReclaimInsightRow(const ReclaimInsight &insight, QWidget *parent = nullptr);
    const ReclaimInsight &insight() const { return m_insight; }

private:
    ReclaimInsight m_insight;
};
