#pragma once

#include <QByteArray>
#include <QString>

class QOpenGLTexture;

// The material slot a picture is loaded for. Pictures of every slot are loaded; drawing binds
// only the diffuse, specular, normal and height ones.
enum class TextureKind
{
    Ambient,
    Diffuse,
    Specular,
    Height,
    Normal,
    Shininess
};

// One picture loaded for a model. Owned by the Model that created it; meshes only point at it.
struct Texture
{
    QOpenGLTexture *texture = nullptr;
    TextureKind type = TextureKind::Diffuse; // the slot it was first loaded for
    QString typeName;   // sampler prefix in the shaders, e.g. "texture_diffuse"
    QString path;       // the material's path as stored in the file
    QByteArray rawPath; // the same bytes undecoded: textures are reused on a byte-exact match
};
