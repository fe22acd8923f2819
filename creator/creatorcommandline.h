#pragma once

#include "platform/programcommandline.h"

#include <QStringList>

// The designer takes no arguments: a project is opened from its own commands (new, open,
// recent), so anything but the common options is refused rather than silently dropped.
CommandLineRequest parseCreatorCommandLine(const QStringList &arguments);
