#pragma once

#include <QString>

class QFile;
class QPixmap;

// Opens path read-only only when it names a regular file (through links):
// a FIFO or device named like a picture or project would block a read
// forever. False, with nothing opened, for anything else.
bool openRegularFile(QFile &file, const QString &path);

// MD5 of the whole file as 32 lower-case hex digits; empty when the file
// is not a regular file or cannot be read. Reads in chunks, so memory stays
// bounded.
QString fileMd5(const QString &path);

// Copies source (a regular file) to destination, removing an existing
// destination first. Copying a file onto itself leaves it as it is and succeeds.
bool copyFileReplacing(const QString &source, const QString &destination);

// Recursive copy. The destination folder is created (one level). Existing
// files are replaced when overwrite is true and kept otherwise. Symbolic
// links to folders are not followed. Stops at the first failure.
bool copyDirectory(const QString &source, const QString &destination, bool overwrite);

// Recursive removal. Symbolic links are removed as links, never followed.
// True when the folder is gone (or never existed); false for an empty path.
bool removeDirectory(const QString &folder);

// Loads a picture from a regular file, first with the format its suffix
// names, then by content. On failure the pixmap is null.
bool loadPixmapFile(QPixmap &pixmap, const QString &path);

// True when both paths name the same existing file system object (same
// device and inode here, so different spellings of one folder compare equal).
bool isSameFile(const QString &a, const QString &b);

// True for a name that can only denote an entry directly inside a folder:
// not empty, not "." or "..", no separator, not absolute.
bool isPlainFileName(const QString &name);

// The folder under which new projects get their temporary folders: the
// application folder's "temp" when it can be written, else the per-user
// application data folder's "temp".
QString schemeTempRoot();

// Whether the temporary folder actually used can be created and written.
bool isTempDirWritable();
