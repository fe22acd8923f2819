#version 330 core

layout(location = 0) in vec3 iPosition;
layout(location = 1) in vec3 iNormal;
layout(location = 2) in vec2 iTexCoords;
uniform mat4 model;
uniform mat4 view;
uniform mat4 projection;
// The inverse transpose of the model matrix's upper 3x3, worked out once per draw.
uniform mat3 normalMatrix;
out vec3 worldPosition;
out vec2 texCoords;
out vec3 normal;

void main()
{
    vec4 world = model * vec4(iPosition, 1.0);
    worldPosition = world.xyz;
    texCoords = iTexCoords;
    normal = normalMatrix * iNormal;
    // Two matrix-vector products rather than a matrix product for every vertex.
    gl_Position = projection * (view * world);
}
