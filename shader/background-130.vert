#version 130

in vec3 backgroundVertices;
in vec2 backgroundTextureCoords;
out vec2 texCoords;

void main()
{
    gl_Position = vec4(backgroundVertices, 1.0);
    texCoords = backgroundTextureCoords;
}
