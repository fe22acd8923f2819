#version 330 core

layout(location = 0) in vec3 backgroundVertices;
layout(location = 1) in vec2 backgroundTextureCoords;
out vec2 texCoords;

void main()
{
    gl_Position = vec4(backgroundVertices, 1.0);
    texCoords = backgroundTextureCoords;
}
