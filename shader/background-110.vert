#version 110

attribute vec3 backgroundVertices;
attribute vec2 backgroundTextureCoords;
varying vec2 texCoords;

void main()
{
    gl_Position = vec4(backgroundVertices, 1.0);
    texCoords = backgroundTextureCoords;
}
