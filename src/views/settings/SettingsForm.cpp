/*
 * Supplies the building blocks that the Settings tabs assemble. A tab first turns itself into a
 * scrolling column, adds sections to it, and fills them with captions, secondary labels and path
 * rows. Widgets are owned through the parent passed in. Lists that change are emptied with
 * clearRows before being filled again.
 */
#include "views/settings/SettingsForm.h"

#include "design/QBColor.h"
#include "design/QBFont.h"
#include "design/QBMiddleElidedLabel.h"
#include "design/QBPanel.h"
#include "design/QBWrappingLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace SettingsForm {

QVBoxLayout *makeScrollingColumn(QWidget *pane)
{
    auto *outer = new QVBoxLayout(pane);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(pane);
    // The content takes the width of the viewport, which lets captions wrap and makes do without a
    // horizontal scroll bar.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("settingsFormContent"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(12);
    scroll->setWidget(content);
    outer->addWidget(scroll);
    return column;
}

QBPanel *section(const QString &title, QWidget *parent)
{
    // An empty title becomes no title at all, not a blank one.
    auto *panel = new QBPanel(title.isEmpty() ? std::nullopt : std::optional<QString>(title), nullptr, parent);
    panel->contentLayout()->setSpacing(8);
    // Rows fill the section's width (captions wrap in it); buttons are
    // placed leading one by one.
    panel->contentLayout()->setAlignment(Qt::Alignment());
    return panel;
}

namespace {
void tint(QLabel *label, const QColor &color)
{
    // Works on a copy of the label's palette, so only the text colour differs.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}
} // namespace

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QBWrappingLabel(text, parent);
    label->setFont(QBFont::caption());
    // Captions take the row's whole width and wrap inside it.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Tells the layout that the height depends on the width; without it a caption wrapping to more
    // lines could be given too little height.
    policy.setHeightForWidth(true);
    label->setSizePolicy(policy);
    tint(label, QBColor::secondaryText());
    return label;
}

QLabel *secondary(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Shows the text literally, where a label would otherwise guess whether it holds markup.
    label->setTextFormat(Qt::PlainText);
    tint(label, QBColor::secondaryText());
    return label;
}

QWidget *pathRow(const QString &path, QWidget *trailing, QWidget *parent)
{
    auto *row = new QWidget(parent);
    // Keeps the full path on the row, since the label may show it shortened in the middle.
    row->setProperty("path", path);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *label = new QBMiddleElidedLabel(path, 1, row);
    label->setObjectName(QStringLiteral("pathText"));
    label->setFont(QBFont::captionMonospaced());
    layout->addWidget(label, 1);
    // The row takes over the trailing widget, so clearing the row deletes it as well; null gives a
    // row with the path alone.
    if (trailing) {
        trailing->setParent(row);
        layout->addWidget(trailing, 0, Qt::AlignVCenter);
    }
    return row;
}

void clearRows(QVBoxLayout *layout)
{
    // takeAt passes ownership of the layout item but not of its widget, so the two are released
    // separately.
    while (QLayoutItem *item = layout->takeAt(0)) {
        // A row may be going away from inside its own button's click.
        if (QWidget *widget = item->widget()) {
            widget->hide();
            // Detaching takes the widget out of the section at once, while deleteLater waits for
            // the event loop, so a clicked button outlives its own handler.
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
}

} // namespace SettingsForm
