#pragma once
// The layout every Settings tab shares: a scrolling column of sections,
// captions in the secondary colour, paths verbatim and monospaced.
#include <QString>

class QBPanel;
class QLabel;
class QVBoxLayout;
class QWidget;
class QHBoxLayout;

namespace SettingsForm {
// Makes `pane` a scrolling column and returns the column to add sections to.
QVBoxLayout *makeScrollingColumn(QWidget *pane);
QBPanel *section(const QString &title, QWidget *parent);
QLabel *caption(const QString &text, QWidget *parent);
// Secondary text in the body font ("None", "No custom folders").
QLabel *secondary(const QString &text, QWidget *parent);
// A row of a path (plain, monospaced, middle-elided) and a trailing widget.
QWidget *pathRow(const QString &path, QWidget *trailing, QWidget *parent);
// Empties a layout filled with rows, deleting its widgets.
void clearRows(QVBoxLayout *layout);
} // namespace SettingsForm
