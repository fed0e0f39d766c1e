#pragma once
#include "views/shared/MediaPlayerFactory.h"

#include <QFutureWatcher>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

class QStackedLayout;

// The video or audio preview of a personal file: the player's view while a
// player exists, a busy indicator before. The player is made when the preview
// is shown and starts playing at once; it stops and goes when the preview is
// hidden; a new path replaces it while shown. Where players cannot be made
// (see MediaPlayerFactory::canMakePlayers, asked on a worker the first time)
// the preview shows the file's icon.
class MediaPreviewPlayer : public QWidget {
    Q_OBJECT
public:
    explicit MediaPreviewPlayer(const QString &path, QWidget *parent = nullptr);
    ~MediaPreviewPlayer() override;

    QString path() const { return m_path; }
    void setPath(const QString &path);
    bool hasPlayer() const { return m_player != nullptr; }

    // The player of this build (Qt Multimedia), none without it.
    static std::unique_ptr<PreviewPlayer> makePlatformPlayer(QWidget *parent);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void start();
    void stop();

    QString m_path;
    std::unique_ptr<PreviewPlayer> m_player;
    QStackedLayout *m_stack;
    QWidget *m_busy;
    QFutureWatcher<bool> *m_probe = nullptr;
    std::optional<bool> m_canPlay;
};
