#pragma once
#include "model/EmulatorRecords.h"

#include <QList>
#include <QWidget>
#include <functional>

class QBPanel;
class QVBoxLayout;

// The installed packages of the Android SDK that holds the shown folder.
// The listing runs on the file-system pool; each change of the key (the
// folder and the space map's listing generation) starts a new one, and a
// listing that a newer key superseded is dropped when it arrives, whatever
// order they finish in.
class AndroidSdkPanel : public QWidget {
    Q_OBJECT
public:
    using Lister = std::function<QList<AndroidSdkComponent>(const QString &path, bool includeStubs)>;

    explicit AndroidSdkPanel(QWidget *parent = nullptr);
    // The default reads the SDK (AndroidSdkPanelPresenter::listing).
    void setLister(Lister lister) { m_lister = std::move(lister); }
    void show(const QString &path, qint64 reloadToken, bool folderRefreshing);

    bool isLoading() const { return m_loading; }
    const QList<AndroidSdkComponent> &components() const { return m_components; }
    QString title() const;

signals:
    void loaded();

private:
    void load();
    void renderContent();

    Lister m_lister;
    QString m_path;
    qint64 m_token = -1;
    bool m_refreshing = false;
    bool m_loading = false;
    quint64 m_generation = 0;
    QList<AndroidSdkComponent> m_components;
    QBPanel *m_panel;
    QWidget *m_content = nullptr;
};
