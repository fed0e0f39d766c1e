#pragma once
#include <QChar>
#include <QString>

class QMenu;

// Menu items' mnemonics (the underlined letter that Alt or the open menu
// takes), as the desktop guidelines ask of every item: one each, none the
// same within a menu.
namespace QBMnemonics {

// The letter a title's mnemonic marks, lower case ("E&xport" gives 'x');
// null when it has none ("&&" is a plain "&").
QChar of(const QString &title);
// The title without its mnemonic mark, "&&" read as "&".
QString plain(const QString &title);
// `title` with a mnemonic none of `taken` (lower case) has: the first letter
// of one of its words, in order, else any of its letters or digits; `title`
// as it is when it has one already or no letter is free.
QString marked(const QString &title, const QString &taken);
// Gives each item of `menu` that has none a mnemonic no other item of the
// menu has; items that have one keep it.
void assign(QMenu *menu);

} // namespace QBMnemonics
