#pragma once

#include <QString>

// Media made on the spot for demonstration projects, so nothing has to be shipped.

// A textured globe: "<folder>/<name>.obj", ".mtl" and "<name>.png". About 2 x rings x segments
// triangles. False when a file cannot be written.
bool writeGlobeModel(const QString &folder, const QString &name, int rings, int segments);

// A picture with a title drawn on it.
bool writePicture(const QString &path, const QString &title, int width, int height);

// A dark page background: a blue gradient with a faint grid.
bool writeBackdrop(const QString &path, int width, int height);

// A short test-pattern video with a tone, made by ffmpeg.
bool writeVideo(const QString &path, int seconds, QString *error);

// A spoken sentence (espeak-ng) or, without it, a short melody (sox).
bool writeVoice(const QString &path, const QString &sentence, QString *error);
