#include "views/shared/DocumentPreviewView.h"

#include "design/QBColor.h"
#include "design/QBFileIcon.h"
#include "platform/BoundedFile.h"
#include "platform/FutureThen.h"

#include <QFile>
#include <QFuture>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStackedLayout>
#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentRun>
#include <memory>

#ifdef SWEEPSTEAD_HAVE_PDF
#include <QPdfDocument>
#include <QPdfView>
#endif

namespace {

constexpr qint64 kTextPreviewBytes = BoundedFile::kPreviewStart.bytes;

// The start of a regular file; nothing for a pipe, a device or a link.
QByteArray readHead(const QString &path)
{
    const BoundedFile::Result result = BoundedFile::read(path, BoundedFile::kPreviewStart);
    return result.ok() ? result.bytes : QByteArray();
}

bool looksLikeText(const QByteArray &head)
{
    if (head.isEmpty() || head.contains('\0'))
        return false;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(head);
    Q_UNUSED(text);
    // A cut multi-byte sequence at the end does not make a file binary.
    return !decoder.hasError() || head.size() == kTextPreviewBytes;
}

} // namespace

DocumentPreviewView::DocumentPreviewView(const QString &path, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("documentPreview"));
    setMinimumHeight(360);
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    setPath(path);
}

DocumentPreviewView::~DocumentPreviewView() { releaseDocument(); }

void DocumentPreviewView::releaseDocument()
{
#ifdef SWEEPSTEAD_HAVE_PDF
    // The document tells its view when it closes: it goes first, detached,
    // so it never speaks to a view that is being destroyed.
    if (auto *view = qobject_cast<QPdfView *>(m_current)) {
        QPdfDocument *document = view->document();
        view->setDocument(nullptr);
        delete document;
    }
#endif
}

DocumentPreviewView::Shown DocumentPreviewView::shownFor(const QString &path, const QByteArray &head)
{
    // Documents are told apart by their content, not their name.
    Q_UNUSED(path);
    if (head.startsWith("%PDF-")) {
#ifdef SWEEPSTEAD_HAVE_PDF
        return Shown::pdf;
#else
        return Shown::icon;
#endif
    }
    return looksLikeText(head) ? Shown::text : Shown::icon;
}

void DocumentPreviewView::setPath(const QString &path)
{
    if (m_loads > 0 && path == m_path)
        return;
    m_path = path;
    load();
}

void DocumentPreviewView::showWidget(QWidget *widget)
{
    if (m_current) {
        releaseDocument();
        m_stack->removeWidget(m_current);
        m_current->deleteLater();
    }
    m_current = widget;
    m_stack->addWidget(widget);
    m_stack->setCurrentWidget(widget);
}

void DocumentPreviewView::load()
{
    ++m_loads;
    const QString path = m_path;
    auto *icon = new QBFileIcon(path, QStringLiteral("doc"), QBColor::review(), 64, true, this);
    icon->setObjectName(QStringLiteral("documentPreview.icon"));
    showWidget(icon);
    // The file is read off the GUI thread; a newer path drops the answer.
    thenOn(QtConcurrent::run([path] { return readHead(path); }), this, [this, path](const QByteArray &head) {
        if (path != m_path)
            return;
        switch (shownFor(path, head)) {
        case Shown::pdf: {
#ifdef SWEEPSTEAD_HAVE_PDF
            // Read through a descriptor of our own that leaves the access
            // date alone; the document reads from it as long as it lives.
            auto file = std::make_unique<QFile>();
            if (!BoundedFile::open(*file, path, BoundedFile::kUserFile))
                break; // gone since its start was read: the icon stays
            auto *view = new QPdfView(this);
            view->setObjectName(QStringLiteral("documentPreview.pdf"));
            auto *document = new QPdfDocument(this);
            file->setParent(document);
            document->load(file.release());
            view->setDocument(document);
            view->setPageMode(QPdfView::PageMode::MultiPage);
            view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
            showWidget(view);
#endif
            break;
        }
        case Shown::text: {
            auto *text = new QPlainTextEdit(this);
            text->setObjectName(QStringLiteral("documentPreview.text"));
            text->setReadOnly(true);
            text->setPlainText(QString::fromUtf8(head));
            showWidget(text);
            break;
        }
        case Shown::icon:
            break;
        }
    });
}
