// Every registered symbol large enough to judge its drawing.
#include "design/QBColor.h"
#include "design/QBFont.h"
#include "design/QBSymbolLabel.h"
#include "design/QBSymbols.h"
#include "screenshots/ScreenshotState.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// Twelve columns of a symbol above its name, all in the primary text colour so that only the
// drawing differs. Index 13 lands in row 1, column 1.
QWidget *sheet()
{
    auto *root = new QWidget;
    root->setObjectName(QStringLiteral("symbolsSheet"));
    root->setAutoFillBackground(true);
    auto *grid = new QGridLayout(root);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(12);
    const QStringList names = QBSymbols::names();
    const int columns = 12;
    for (int i = 0; i < names.size(); ++i) {
        auto *cell = new QWidget;
        auto *column = new QVBoxLayout(cell);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        column->addWidget(new QBSymbolLabel(names[i], QBColor::primaryText(), 32), 0, Qt::AlignHCenter);
        auto *label = new QLabel;
        label->setFont(QBFont::caption2());
        label->setFixedWidth(100);
        label->setAlignment(Qt::AlignHCenter);
        // Measured after the font is set, and cut to the same 100 pixels as the fixed width; a
        // different limit would clip names or cut them too early.
        label->setText(label->fontMetrics().elidedText(names[i], Qt::ElideMiddle, 100));
        column->addWidget(label);
        grid->addWidget(cell, i / columns, i % columns);
    }
    // Taken once the grid is full, so the sheet grows with the number of symbols.
    root->resize(root->sizeHint());
    return root;
}

const ScreenshotState light("symbols-light", ColorScheme::light, sheet);
} // namespace
