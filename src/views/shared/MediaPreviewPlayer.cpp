/*
 * Plays a media file in a widget whose player comes and goes with its visibility. Showing the
 * widget leads to start(), which settles whether players can be made, on a worker if that is
 * unknown, then builds one and puts its view on the stacked layout; hiding leads to stop(), which
 * undoes that. The placeholder in m_busy starts as a busy bar and becomes a file icon once no
 * player can be had. The platform player reads from a QFile it owns, which has to outlive the
 * source set on it.
 */
#include "views/shared/MediaPreviewPlayer.h"

#include "design/QBColor.h"
#include "design/QBFileIcon.h"
#include "platform/BoundedFile.h"

#include <QFile>
#include <QProgressBar>
#include <QtConcurrent>
#include <QStackedLayout>
#include <QUrl>
#include <QVBoxLayout>

#ifdef SWEEPSTEAD_HAVE_MULTIMEDIA
#include <QAudioOutput>
#include <QMediaPlayer>
#include <QVideoWidget>
#endif

namespace {

#ifdef SWEEPSTEAD_HAVE_MULTIMEDIA
class MultimediaPreviewPlayer : public PreviewPlayer {
public:
    explicit MultimediaPreviewPlayer(QWidget *parent)
        : m_view(new QVideoWidget(parent)), m_audio(new QAudioOutput(m_view)), m_player(new QMediaPlayer(m_view))
    {
        m_view->setObjectName(QStringLiteral("mediaPreview.video"));
        m_player->setVideoOutput(m_view);
        m_player->setAudioOutput(m_audio);
    }
    ~MultimediaPreviewPlayer() override
    {
        // The view owns the audio output and the player as child objects, so deleting it ends
        // both; m_file is destroyed after this body, once nothing reads from it.
        m_player->stop();
        delete m_view;
    }
    QWidget *view() override { return m_view; }
    void play(const QString &path) override
    {
        m_player->stop();
        // Detaches the old device first, since replacing m_file below destroys the QFile the
        // player was reading; if the new file can't be opened, the source stays empty.
        m_player->setSource(QUrl());
        // The player reads through a descriptor of our own: a regular file
        // only, and watching it leaves its access date as it was, so a
        // preview never makes an unused file look used.
        m_file = std::make_unique<QFile>();
        if (!BoundedFile::open(*m_file, path, BoundedFile::kUserFile))
            return;
        m_player->setSourceDevice(m_file.get(), QUrl::fromLocalFile(path));
        m_player->play();
    }
    void stop() override
    {
        m_player->pause();
        m_player->setSource(QUrl());
        m_file.reset();
    }

private:
    QVideoWidget *m_view;
    QAudioOutput *m_audio;
    QMediaPlayer *m_player;
    std::unique_ptr<QFile> m_file;
};
#endif

} // namespace

std::unique_ptr<PreviewPlayer> MediaPreviewPlayer::makePlatformPlayer(QWidget *parent)
{
#ifdef SWEEPSTEAD_HAVE_MULTIMEDIA
    return std::make_unique<MultimediaPreviewPlayer>(parent);
#else
    Q_UNUSED(parent);
    return nullptr;
#endif
}

std::unique_ptr<PreviewPlayer> MediaPlayerFactory::makePreviewPlayer(QWidget *parent)
{
    return MediaPreviewPlayer::makePlatformPlayer(parent);
}

MediaPreviewPlayer::MediaPreviewPlayer(const QString &path, QWidget *parent) : QWidget(parent), m_path(path)
{
    setObjectName(QStringLiteral("mediaPreview"));
    setMinimumHeight(220);
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    auto *busy = new QProgressBar(this);
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setMinimumHeight(120);
    m_busy = busy;
    m_stack->addWidget(m_busy);
}

MediaPreviewPlayer::~MediaPreviewPlayer() { stop(); }

void MediaPreviewPlayer::setPath(const QString &path)
{
    if (path == m_path)
        return;
    m_path = path;
    if (m_player)
        m_player->play(m_path);
}

void MediaPreviewPlayer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    start();
}

void MediaPreviewPlayer::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    stop();
}

void MediaPreviewPlayer::start()
{
    if (m_player)
        return;
    MediaPlayerFactory &factory = MediaPlayerFactory::shared();
    std::optional<bool> canPlay = factory.knownCanMakePlayers();
    // The widget's own probe result counts when the factory still has no answer, so start()
    // doesn't wait again after a finished probe.
    if (!canPlay)
        canPlay = m_canPlay;
    if (!canPlay) {
        // Asked once per process on a worker; the busy indicator shows
        // meanwhile, and a hidden preview makes no player when it comes.
        if (!m_probe) {
            // The watcher is kept after it finishes, so hiding and showing again during the probe
            // starts no second one; an answer that arrives while hidden waits in m_canPlay for the
            // next showEvent().
            m_probe = new QFutureWatcher<bool>(this);
            connect(m_probe, &QFutureWatcherBase::finished, this, [this] {
                m_canPlay = m_probe->result();
                if (isVisible())
                    start();
            });
            m_probe->setFuture(QtConcurrent::run([] { return MediaPlayerFactory::shared().canMakePlayers(); }));
        }
        return;
    }
    if (*canPlay)
        m_player = factory.makePreviewPlayer(this);
    // Reached with a false answer or a null player from the factory; the object name marks the
    // swap as done, so showing the widget again keeps the same icon.
    if (!m_player) {
        // Without a player the preview shows the file's icon in place of playback.
        if (m_busy->objectName() != QStringLiteral("mediaPreview.icon")) {
            auto *icon = new QBFileIcon(m_path, QStringLiteral("film"), QBColor::review(), 64, true, this);
            icon->setObjectName(QStringLiteral("mediaPreview.icon"));
            m_stack->removeWidget(m_busy);
            delete m_busy;
            m_busy = icon;
            m_stack->addWidget(m_busy);
        }
        return;
    }
    m_stack->addWidget(m_player->view());
    m_stack->setCurrentWidget(m_player->view());
    m_player->play(m_path);
}

void MediaPreviewPlayer::stop()
{
    if (!m_player)
        return;
    m_player->stop();
    // The view leaves the layout before the player is destroyed, as the platform player deletes
    // its view with itself.
    m_stack->removeWidget(m_player->view());
    m_player.reset();
    m_stack->setCurrentWidget(m_busy);
}
