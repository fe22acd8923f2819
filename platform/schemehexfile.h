#pragma once

#include <QByteArray>
#include <QString>

// A large project's hexadecimal text cannot travel as one command-line argument, so the
// sender writes it into a file and passes "@" + the file's path instead.

// Texts longer than this go through a file.
constexpr int schemeHexArgumentLimit = 32000;

// Start of the name of every such file in the system's temporary folder.
QString schemeHexFilePrefix();

// Writes the text into a new file in the temporary folder; returns its path or, on
// failure, an empty string.
QString writeSchemeHexFile(const QByteArray &hexText);

// True only for a file the sender made for us: its name starts with the prefix and it
// lies directly in the temporary folder. Nothing else named on a command line may be removed.
bool isDisposableSchemeHexFile(const QString &path);

// Turns the fifth argument of the data form into the hexadecimal text: the argument itself,
// or the content of the file it names after "@" (which is removed afterwards when it is
// disposable). False when the file cannot be read.
bool readSchemeHexArgument(const QString &argument, QByteArray *hexText);

// Strict hexadecimal decoding: false for odd length or any character that is not a hex digit
// (QByteArray::fromHex would silently skip those and yield a corrupt stream).
bool decodeSchemeHex(const QByteArray &hexText, QByteArray *bytes);
