/*
 * Turns a live widget tree into a flat list of text lines, then tests such lines for words that
 * should not be there. Collecting goes through two recursive helpers, one for item models and one
 * for actions and their menus, and each line is prefixed with the class and object name it came
 * from. The word checks take one text and return the first match or an empty string, while the
 * checks for contradiction and repetition need the whole list or the widgets themselves. Nothing
 * is kept between calls except the regular expressions, which are function statics built on first
 * use.
 */
#include "screenshots/VisibleTexts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <algorithm>
#include <QSet>
#include <QTabBar>
#include <QTextEdit>

namespace VisibleTexts {
namespace {

// A label named scanStatus gives "QLabel scanStatus: ", and an object without a name gives "QLabel
// : ". The class comes from the meta-object, so a subclass without Q_OBJECT is reported under its
// nearest base that has it.
QString where(const QObject *object)
{
    return QString::fromLatin1(object->metaObject()->className()) + u' ' + object->objectName() + QStringLiteral(": ");
}

// Reads the model and not the painted view, so collapsed rows and rows scrolled out of sight are
// collected too. Depth first: the children of a row follow the texts of its first column.
void addModel(const QAbstractItemModel *model, const QModelIndex &parent, const QString &origin, QStringList &out)
{
    for (int row = 0; row < model->rowCount(parent); ++row)
        for (int column = 0; column < model->columnCount(parent); ++column) {
            const QModelIndex index = model->index(row, column, parent);
            for (int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole), int(Qt::AccessibleTextRole)}) {
                const QVariant value = model->data(index, role);
                // An invalid variant, the usual answer for a role a model does not serve, fails
                // canConvert. Numbers convert, so they are collected as text.
                if (value.canConvert<QString>() && !value.toString().isEmpty())
                    out << origin + value.toString();
            }
            // By Qt's convention children hang off column 0. Asking every column would repeat a
            // subtree for models that ignore the column of the parent.
            if (column == 0 && model->hasChildren(index))
                addModel(model, index, origin, out);
        }
}

// `seen` is shared by the whole collection, so a menu reached through several actions is expanded
// once, under the first.
void addActions(const QList<QAction *> &actions, const QString &origin, QStringList &out, QSet<const QMenu *> &seen)
{
    for (const QAction *action : actions) {
        // An action "Open" with Ctrl+O gives "Open Ctrl+O"; without a shortcut the line ends in a
        // blank. A mnemonic's ampersand stays in the text.
        if (!action->text().isEmpty())
            out << origin + action->text() + u' ' + action->shortcut().toString(QKeySequence::NativeText);
        // QAction falls back to its text when no tool tip is set, so one action commonly gives two
        // lines.
        if (!action->toolTip().isEmpty())
            out << origin + action->toolTip();
        if (QMenu *menu = action->menu(); menu && !seen.contains(menu)) {
            // Marked before descending: a menu that leads back to itself would otherwise recurse
            // without end.
            seen.insert(menu);
            addActions(menu->actions(), where(menu), out, seen);
        }
    }
}

} // namespace

// Makes no visibility test, so hidden widgets and pages not currently shown contribute their texts
// as well.
QStringList collect(QWidget *root)
{
    QStringList out;
    QSet<const QMenu *> seenMenus;
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    // findChildren leaves out the widget it is called on, and the root may have a title, tool tip
    // or actions of its own.
    widgets.prepend(root);
    for (QWidget *widget : std::as_const(widgets)) {
        const QString origin = where(widget);
        if (widget->isWindow() && !widget->windowTitle().isEmpty())
            out << origin + widget->windowTitle();
        if (!widget->toolTip().isEmpty())
            out << origin + widget->toolTip();
        if (!widget->accessibleName().isEmpty())
            out << origin + widget->accessibleName();
        // The first cast that fits decides. Unlike the lines above, these are added even when
        // empty, so an empty label leaves a bare prefix.
        if (auto *label = qobject_cast<QLabel *>(widget))
            out << origin + label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            out << origin + button->text();
        else if (auto *line = qobject_cast<QLineEdit *>(widget))
            out << origin + line->text() << origin + line->placeholderText();
        else if (auto *text = qobject_cast<QTextEdit *>(widget))
            out << origin + text->toPlainText() << origin + text->placeholderText();
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
            out << origin + plain->toPlainText();
        else if (auto *group = qobject_cast<QGroupBox *>(widget))
            out << origin + group->title();
        else if (auto *tabs = qobject_cast<QTabBar *>(widget))
            for (int i = 0; i < tabs->count(); ++i)
                out << origin + tabs->tabText(i);
        else if (auto *combo = qobject_cast<QComboBox *>(widget))
            for (int i = 0; i < combo->count(); ++i)
                out << origin + combo->itemText(i);
        // Starts at the view's root index, so a view opened on one branch does not list the rest
        // of its model.
        if (auto *view = qobject_cast<QAbstractItemView *>(widget); view && view->model())
            addModel(view->model(), view->rootIndex(), origin, out);
        if (auto *bar = qobject_cast<QMenuBar *>(widget))
            addActions(bar->actions(), origin, out, seenMenus);
        else if (!widget->actions().isEmpty())
            addActions(widget->actions(), origin, out, seenMenus);
    }
    return out;
}

// Two passes over different strings. General words are searched with paths blanked out; the few
// places that are themselves paths are searched in the untouched text, where blanking cannot have
// removed them.
QString foreignPlatformWord(const QString &text)
{
    // Paths are the data's, not the application's words: "~/Library/LaunchAgents/x.plist" may be a fixture's.
    static const QRegularExpression paths(QStringLiteral(R"(\S*/\S*)"));
    // Works on a copy because replace changes the string in place. "Show ~/Library/x.plist in
    // Finder" loses the path but still yields "Finder".
    const QString words = QString(text).replace(paths, QStringLiteral(" "));
    static const QRegularExpression foreign(
        QStringLiteral(R"(\b(Finder|Mac|Macs|Macintosh|macOS|APFS|QuickTime|LaunchAgents?|LaunchDaemons?|PhotoKit)\b|⌘|\bCmd\+|)"
                       R"(\bin Preview\b|System Settings|System Events|Photos app|On-device Vision|)"
                       R"(simctl / brew|\bReveal\b|\bTap (?:to|Apply)\b|\b[Ll]ogin (& background )?items?\b|\bSSD\b|FigmaAgent|JDK bundles|Homebrew Cellar|)"
                       R"(sync roots, Library|personal files, Library|\bApplication Support\b|)"
                       // The terminal is the desktop's, by its own name or "a terminal".
                       R"(\b(?:[Oo]pen|[Oo]pens|[Oo]pening|[Oo]pened|in|if|prefer) Terminal\b)"));
    // Case and word boundaries count: "Machine" does not match Mac, and "Terminal" matches only
    // after one of the listed words, as in "Open Terminal".
    if (const QRegularExpressionMatch match = foreign.match(words); match.hasMatch())
        return match.captured(0);
    // Places that exist only there, named in a sentence rather than shown
    // as an item's path.
    static const QRegularExpression places(QStringLiteral(R"(Library/Application Support|/Library/Java)"));
    const QRegularExpressionMatch match = places.match(text);
    return match.hasMatch() ? match.captured(0) : QString();
}

// "3 buckets" returns those words. "Measuring node.js" passes, because an id needs an underscore
// after the dot.
QString jargon(const QString &text)
{
    static const QRegularExpression words(QStringLiteral(
        R"(\bAttributed \(\d|RulePacks/|\*\.yaml\b|\b(?:safeRegenerable|doNotTouch)\b|\bDeleted \(session\)|)"
        R"(\bin-app compact\b|\bcompact / prune\b|\b\d+ buckets?\b|\bMatched rule\b|)"
        // A rule's id in the scan's progress ("Measuring rust.cargo_registry").
        R"(\b(?:Measuring|Listing) [a-z]+\.[a-z][a-z0-9]*_[a-z0-9_]*\b)"));
    const QRegularExpressionMatch match = words.match(text);
    return match.hasMatch() ? match.captured(0) : QString();
}

QString untrue(const QString &text)
{
    // A text that speaks of the Trash being emptied or of restoring from it
    // is about a Trash move.
    static const QRegularExpression trashMove(
        QStringLiteral(R"(Trash is emptied|empty(?:ing)? (?:the )?Trash|[Rr]estorable|Put Back)"));
    static const QRegularExpression removal(QStringLiteral(R"(\b(?:Removed|Trashed|reclaimed \d[\d.]* ?[KMGT]?B)\b)"));
    // Both patterns must match the same text. "Removed 2 items. Space returns when the Trash is
    // emptied" returns "Removed"; "Removed 2 items" alone passes.
    if (trashMove.match(text).hasMatch())
        if (const QRegularExpressionMatch match = removal.match(text); match.hasMatch())
            return match.captured(0);
    static const QRegularExpression cutList(QStringLiteral(R"(— folders\.)"));
    const QRegularExpressionMatch match = cutList.match(text);
    return match.hasMatch() ? match.captured(0) : QString();
}

QStringList contradictions(const QStringList &texts)
{
    // Each row holds two phrases that exclude each other. They are compared as case-sensitive
    // substrings, so prefixes added while collecting do not matter, and a new pair needs only a
    // new row.
    const struct {
        const char *one;
        const char *other;
    } pairs[] = {{"matched this folder with a rule", "no matching rule"}};
    QStringList out;
    for (const auto &pair : pairs) {
        const auto says = [&texts](const char *words) {
            return std::any_of(texts.cbegin(), texts.cend(),
                               [words](const QString &text) { return text.contains(QLatin1String(words)); });
        };
        // The two phrases may stand in different texts or in the same one.
        if (says(pair.one) && says(pair.other))
            out << QString::fromLatin1(pair.one) + QStringLiteral(" / ") + QString::fromLatin1(pair.other);
    }
    return out;
}

QStringList saidTwice(QWidget *root)
{
    QStringList out;
    for (const QWidget *block : root->findChildren<QWidget *>(QStringLiteral("scanProgressBlock"))) {
        const auto *status = block->findChild<QLabel *>(QStringLiteral("scanStatus"));
        const auto *phase = block->findChild<QLabel *>(QStringLiteral("scanPhase"));
        // isVisibleTo asks whether the block would show if the root did, so it also works while
        // the root is not on screen. Two empty labels are not a repetition.
        if (status && phase && block->isVisibleTo(root) && !status->text().isEmpty()
            && status->text() == phase->text())
            out << status->text() + QStringLiteral(" / ") + phase->text();
    }
    return out;
}

} // namespace VisibleTexts
