#pragma once

#include <QByteArray>
#include <QString>

class QOpenGLTexture;

// One picture loaded for a model. Owned by the Model that created it; meshes only point at it.
struct Texture
{
    QOpenGLTexture *texture = nullptr;
    int type = 0;       // the aiTextureType it was first loaded for
    QString typeName;   // sampler prefix in the shaders, e.g. "texture_diffuse"
    QString path;       // the material's path as stored in the file
    QByteArray rawPath; // the same bytes undecoded: textures are reused on a byte-exact match
};
