#pragma once

#include "view3d/modeldata.h"

#include <QString>

#include <memory>

// Imports a model file into main memory, the way the model view shows it. Needs no OpenGL,
// so it runs on worker threads. Null, with a reason in *error, when the file cannot be used
// (unreadable, rejected by the importer, out of memory).
std::shared_ptr<ModelData> importModelData(const QString &path, QString *error);
