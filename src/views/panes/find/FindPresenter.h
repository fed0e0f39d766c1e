#pragma once
#include "model/Insight.h"
#include "platform/PlatformTerms.h"

#include <QList>
#include <QString>
#include <optional>

// The Find results list as plain values: the one table of a hit kind's
// symbol and label, the section texts, the no-match placeholder and the
// hit rows.
namespace FindPresenter {

struct KindStyle {
    QString symbol; // a symbol registry key
    QString label;
};
// Every place that shows a hit's kind (row, context strip, hero) uses this.
KindStyle kindStyle(GlobalSearchHit::Kind kind);

struct Placeholder {
    QString title;
    QString symbol;
    QString message;
};

QString headerText(qsizetype hitCount);
QString footerText();
// `findText` as typed; the title quotes it trimmed.
Placeholder noMatches(const QString &findText);

struct Row {
    QString id;
    QString title;
    QString subtitle; // elided in the middle when drawn
    QString symbol;
    QString kindLabel;
    std::optional<QString> sizeText; // none below 1 byte
};
Row row(const GlobalSearchHit &hit);
// The hit's size formatted, or none below 1 byte.
std::optional<QString> sizeText(qint64 size);

struct ListPlan {
    // With hits: header, rows and footer; without: only the placeholder.
    std::optional<QString> header;
    std::optional<QString> footer;
    QList<Row> rows;
    std::optional<Placeholder> placeholder;
};
ListPlan list(const QList<GlobalSearchHit> &hits, const QString &findText);

inline const QString kRevealTitle = PlatformTerms::showInFileManager;
inline const QString kOpenInListTitle = QStringLiteral("Open in list");

} // namespace FindPresenter
