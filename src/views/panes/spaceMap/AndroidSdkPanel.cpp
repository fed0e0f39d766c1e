/*
 * Lists SDK packages without blocking the window. show() records the folder and token and calls
 * load() if either changed; load() runs the lister on a worker pool and hands the result back to
 * the panel. Each step ends in renderContent(), which asks the presenter for a plan and rebuilds
 * the content from it. A generation number, raised by each load, decides whether an arriving
 * result still counts. The lister is copied when a load starts, so a replacement set with
 * setLister() takes effect from the next load.
 */
#include "views/panes/spaceMap/AndroidSdkPanel.h"

#include "design/QBColor.h"
#include "design/QBFont.h"
#include "design/QBPanel.h"
#include "platform/Format.h"
#include "platform/FutureThen.h"
#include "platform/PlatformTerms.h"
#include "reclaim/DesktopShell.h"
#include "rules/FileSystemPool.h"
#include "views/panes/spaceMap/AndroidSdkPanelPresenter.h"
#include "views/shared/RowMenu.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPointer>
#include <QtConcurrent>

namespace {

QLabel *label(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    // Plain text keeps Qt from treating markup-like characters in a package name or path as
    // formatting.
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, color);
    l->setPalette(palette);
    return l;
}

} // namespace

AndroidSdkPanel::AndroidSdkPanel(QWidget *parent)
    : QWidget(parent), m_lister(&AndroidSdkPanelPresenter::listing)
{
    setObjectName(QStringLiteral("androidSdkPanel"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_panel = new QBPanel(QStringLiteral("Installed SDK packages (0)"), nullptr, this);
    layout->addWidget(m_panel);
    // Nothing has been listed or started yet, so this draws the empty text; the lister first runs
    // from show().
    renderContent();
}

QString AndroidSdkPanel::title() const { return m_panel->titleLabel() ? m_panel->titleLabel()->text() : QString(); }

void AndroidSdkPanel::show(const QString &path, qint64 reloadToken, bool folderRefreshing)
{
    // The refreshing flag is not part of the key. After show("/sdk", 0, false), a call with
    // ("/sdk", 0, true) only redraws with the spinner, while ("/sdk", 1, false) lists again. The
    // token starts at -1, so a first call with token 0 loads whatever the path.
    const bool keyChanged = path != m_path || reloadToken != m_token;
    m_path = path;
    m_token = reloadToken;
    m_refreshing = folderRefreshing;
    if (keyChanged)
        load();
    else
        renderContent();
}

void AndroidSdkPanel::load()
{
    m_loading = true;
    // If load 1 is still running when load 2 starts, m_generation is 2, and the result of load 1
    // is dropped even if it arrives last. Only the newest load may clear m_loading.
    const quint64 generation = ++m_generation;
    renderContent();
    // A listing at token 0 leaves the stubs out; from token 1 on they are included.
    const bool includeStubs = m_token > 0;
    // The panel can be destroyed while the worker runs; the pointer then reads null and the result
    // is discarded. The worker gets copies of the lister and path, so it does not read the panel's
    // fields from another thread.
    QPointer<AndroidSdkPanel> self(this);
    thenOn(QtConcurrent::run(FileSystemPool::shared(),
                             [lister = m_lister, path = m_path, includeStubs] { return lister(path, includeStubs); }),
           this, [self, generation](const QList<AndroidSdkComponent> &components) {
               // A listing for an older key finishing late never replaces a newer one.
               if (!self || generation != self->m_generation)
                   return;
               self->m_components = components;
               self->m_loading = false;
               self->renderContent();
               // Sent after the redraw, so a listener finds components() and title() already up to
               // date.
               emit self->loaded();
           });
}

void AndroidSdkPanel::renderContent()
{
    const auto plan = AndroidSdkPanelPresenter::plan(m_components, m_loading, m_refreshing);
    if (m_panel->titleLabel())
        m_panel->titleLabel()->setText(plan.title);
    // Deleting the old content takes its rows and labels along and removes it from its layout. On
    // the first call the pointer is null, which delete accepts.
    delete m_content;
    m_content = new QWidget(m_panel);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    if (plan.busy) {
        auto *spinner = new QProgressBar(m_content);
        spinner->setObjectName(QStringLiteral("androidSdkSpinner"));
        // An equal minimum and maximum of 0 makes the bar a moving busy indicator without a
        // percentage.
        spinner->setRange(0, 0);
        spinner->setTextVisible(false);
        spinner->setMaximumWidth(120);
        spinner->setMaximumHeight(6);
        column->addWidget(spinner);
    } else if (plan.emptyText) {
        auto *empty = label(*plan.emptyText, QBFont::caption(), QBColor::secondaryText(), m_content);
        empty->setWordWrap(true);
        column->addWidget(empty);
    } else {
        // plan() sets the advice whenever it is neither busy nor empty, so in this branch the
        // optional holds a value.
        auto *advice = label(*plan.advice, QBFont::caption(), QBColor::secondaryText(), m_content);
        advice->setWordWrap(true);
        column->addWidget(advice);
        for (const auto &group : plan.groups) {
            auto *heading = label(group.title, QBFont::style(QBTextStyle::caption, QFont::DemiBold),
                                  QBColor::secondaryText(), m_content);
            heading->setContentsMargins(0, 4, 0, 0);
            column->addWidget(heading);
            for (const AndroidSdkComponent &c : group.components) {
                auto *row = new QWidget(m_content);
                row->setObjectName(QStringLiteral("androidSdkRow"));
                row->setProperty("componentPath", c.path);
                auto *line = new QHBoxLayout(row);
                line->setContentsMargins(0, 0, 0, 0);
                auto *texts = new QVBoxLayout;
                texts->setSpacing(2);
                auto *title = label(c.title, QBFont::style(QBTextStyle::body), QBColor::primaryText(), row);
                // Ignoring the width hint lets a long title be cut off instead of forcing the
                // panel wider.
                title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
                texts->addWidget(title);
                if (c.detail)
                    texts->addWidget(label(*c.detail, QBFont::caption2(), QBColor::withOpacity(QBColor::secondaryText(), 0.7), row));
                line->addLayout(texts, 1);
                line->addSpacing(8);
                auto *size = label(formatByteCount(c.size), QBFont::caption(), QBColor::secondaryText(), row);
                line->addWidget(size, 0, Qt::AlignTop);
                row->setContextMenuPolicy(Qt::CustomContextMenu);
                // The path is captured by value because the plan, and the component in it, are
                // gone once this method returns.
                connect(row, &QWidget::customContextMenuRequested, row, [row, path = c.path](const QPoint &point) {
                    auto *menu = new QMenu(row);
                    connect(menu->addAction(PlatformTerms::showInFileManager), &QAction::triggered, menu,
                            [path] { DesktopShell::shared().reveal(path); });
                    RowMenu::popup(menu, row->mapToGlobal(point));
                });
                column->addWidget(row);
            }
        }
    }
    m_panel->addContent(m_content);
}
