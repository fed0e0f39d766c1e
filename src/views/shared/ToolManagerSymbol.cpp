/*
 * Gives managers of the same kind of tool one shared symbol name, so that nvm and fnm, for
 * example, look alike in a list.
 */
#include "views/shared/ToolManagerSymbol.h"

QString toolManagerSymbol(ToolManager manager)
{
    switch (manager) {
    case ToolManager::mise:
    case ToolManager::asdf: return QStringLiteral("shippingbox");
    case ToolManager::nvm:
    case ToolManager::fnm: return QStringLiteral("chevron.left.forwardslash.chevron.right");
    case ToolManager::rbenv:
    case ToolManager::chruby:
    case ToolManager::rvm: return QStringLiteral("diamond");
    case ToolManager::pyenv:
    case ToolManager::conda: return QStringLiteral("terminal");
    case ToolManager::rustup: return QStringLiteral("gearshape.2");
    case ToolManager::sdkman:
    case ToolManager::jenv:
    case ToolManager::java: return QStringLiteral("cup.and.saucer");
    }
    // The switch has no default, which lets compilers warn about an unhandled enumerator; a value
    // outside the cases gets the generic box.
    return QStringLiteral("shippingbox");
}
