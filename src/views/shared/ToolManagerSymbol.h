#pragma once
#include "model/ToolInventory.h"

#include <QString>

// The symbol that stands for a version manager wherever it is shown (the
// sidebar's Managers section, the tools list and its detail) when the
// manager has no icon of its own.
QString toolManagerSymbol(ToolManager manager);
