/*
 * Builds a row with a wrapping, selectable command and a button that copies it. The button copies
 * the stored command and not the label's text or selection, so the clipboard gets the exact string
 * passed to the constructor.
 */
#include "design/QBCommandLine.h"

#include "design/QBColor.h"
#include "design/QBFont.h"
#include "design/QBSymbols.h"
#include "design/QBText.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

QBCommandLine::QBCommandLine(const QString &command, const QString &name, QWidget *parent)
    : QWidget(parent), m_command(command)
{
    setObjectName(name);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);

    m_label = new QLabel(command, this);
    m_label->setObjectName(name + QStringLiteral(".command"));
    // Without this QLabel guesses the format, and a command containing something like markup could
    // be rendered instead of shown literally.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_label->setWordWrap(true);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Takes the caption's size in points; pointSizeF() is -1 for a font sized in pixels, so the
    // caption font must be sized in points.
    font.setPointSizeF(QBFont::caption().pointSizeF());
    m_label->setFont(font);
    m_label->setToolTip(QBText::plainToolTip(command));
    row->addWidget(m_label, 1);

    m_copy = new QToolButton(this);
    m_copy->setObjectName(name + QStringLiteral(".copy"));
    m_copy->setAutoRaise(true);
    m_copy->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_copy->setText(QStringLiteral("Copy"));
    m_copy->setFont(QBFont::caption());
    m_copy->setIcon(QBSymbols::icon(QStringLiteral("doc.on.doc"), QBColor::primaryText()));
    // Names the symbol drawn in the icon above; change both together.
    m_copy->setProperty("symbolName", QStringLiteral("doc.on.doc"));
    m_copy->setToolTip(QStringLiteral("Copy the command"));
    m_copy->setAccessibleName(QStringLiteral("Copy the command"));
    connect(m_copy, &QToolButton::clicked, this, [this] {
        if (QClipboard *clipboard = QGuiApplication::clipboard())
            clipboard->setText(m_command);
    });
    // Keeps the button beside the first line when the command wraps.
    row->addWidget(m_copy, 0, Qt::AlignTop);
}
