#pragma once
#include "reclaim/TerminalRunner.h"
#include "reclaim/UninstallerActionResult.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The two actions a native reclaim hands its work to: a generated script run
// in the desktop's terminal, and the in-process removal of orphan login and
// background items.
class NativeReclaimActions {
public:
    virtual ~NativeReclaimActions() = default;
    // Writes a script that runs `executable` with `arguments`, opens it in a
    // terminal and returns without waiting for it.
    virtual UninstallerActionResult runInTerminal(const QString &label, const QString &executable,
                                                  const QStringList &arguments, const QString &tag,
                                                  TerminalRunner::DoneNote note,
                                                  const std::optional<QString> &homebrewFormulaToken) = 0;
    // Removes the orphan login items, launch agents and helpers that the
    // tokens name.
    virtual UninstallerActionResult removeOrphanBackgroundItems(const QStringList &tokens) = 0;

    // The real ones: TerminalRunner and OrphanBackgroundRemoval.
    static NativeReclaimActions &system();
};

// Turns a selection of reclaim tokens ("kind:value") into one action: the
// platform's own remover run from a script in a terminal, or the in-process
// removal of orphan background items; and the texts shown before it.
namespace NativeReclaim {

enum class Kind { simctlRuntime, simctlDevice, avdmanager, huaweiEmulator, loginItem, launchAgent, trashHelper };

// The token prefix of a kind, and the kind of a prefix (exact match).
QString rawValue(Kind kind);
std::optional<Kind> kindFromRawValue(const QString &text);
bool isEmulatorKind(Kind kind);

// The pseudo executable of a `ReclaimShellAction` that stands for `perform`.
inline const QString kExecutableName = QStringLiteral("sweepstead-native");

struct Token {
    Kind kind;
    QString value;
    bool operator==(const Token &) const = default;
};

// The tokens that parse and whose value is sound for their kind, in order,
// duplicates kept: a simulator device is a UUID, a runtime or an emulator
// one plain name, a launch agent or helper an absolute path ("~" allowed), a
// login item a name without control characters. Others are skipped.
QList<Token> parseTokens(const QStringList &tokens);

QString buttonTitle(const QStringList &tokens, qint64 bytes);
// Only autostart entries, user units and leftover helpers: removed in
// process, every file moved to the Trash with its own journal entry.
bool isBackgroundOnly(const QStringList &tokens);
QString confirmationText(const QStringList &tokens, const QString &sizeText);

// Runs the selection's removers through `actions`; nothing is removed when
// it fails.
UninstallerActionResult perform(const QStringList &tokens, NativeReclaimActions &actions = NativeReclaimActions::system());

// The executable avdmanager; none when no candidate is one. Looks at the
// file system.
std::optional<QString> avdmanagerPath();
// The DevEco emulator's command-line tool; none when not installed.
std::optional<QString> devEcoEmulatorPath();

bool needsShellQuoting(const QString &text);
QString shellQuote(const QString &text);

} // namespace NativeReclaim
