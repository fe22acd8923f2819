#pragma once

#include "platform/programcommandline.h"

#include <QStringList>

// An exported presentation takes no arguments: what it plays is written into its own file.
CommandLineRequest parseStarterCommandLine(const QStringList &arguments);
