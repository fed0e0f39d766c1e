#pragma once
#include <QObject>
#include <QString>

// The application's named notifications: the menu posts them, any open main
// window receives them. Posting is synchronous, on the GUI thread.
class AppNotifications : public QObject {
    Q_OBJECT
public:
    static inline const QString showFDAHelp = QStringLiteral("Sweepstead.showFDAHelp");
    static inline const QString exportJSON = QStringLiteral("Sweepstead.exportJSON");
    static inline const QString exportMarkdown = QStringLiteral("Sweepstead.exportMarkdown");

    static AppNotifications &shared();
    void post(const QString &name);

signals:
    void posted(const QString &name);
};
