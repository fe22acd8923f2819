#pragma once

#include <QString>

class QMimeData;

// A file name the player takes as a project: longer than the extension alone and ending in
// ".lmra" exactly as written (capitals are refused).
bool isProjectFileName(const QString &fileName);

// The local project file a drag carries in its first URL, or an empty string when the
// drag is not a local project file.
QString droppedProjectFile(const QMimeData *mime);
