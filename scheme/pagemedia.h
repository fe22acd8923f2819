#pragma once

#include <QPixmap>
#include <QRect>
#include <QString>
#include <QVector3D>

// The main medium of a page: a model, a picture or a video (MediaKind).
struct PageMedia
{
    int id = 0;
    QRect geometry;
    int reserved = 0;
    int kind = 0;
    // Picture and video: the copy's file name inside the project folder.
    // Model: the path exactly as the user chose it (models are not copied).
    QString file;
    QString hash;             // empty for a model
    QPixmap pixmap;           // picture only, null when none could be decoded; run time only
    int rotationAxis = 0;     // model only: 1 about Y, 0 about X
    QVector3D cameraPosition; // model only
};
