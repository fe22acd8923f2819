#version 330 core

layout(location = 0) in vec3 iPosition;
layout(location = 1) in vec3 iNormal;
layout(location = 2) in vec2 iTexCoords;
uniform mat4 model;
uniform mat4 view;
uniform mat4 projection;
out vec3 worldPosition;
out vec2 texCoords;
out vec3 normal;
out mat3 tangentFrame;

void main()
{
    vec4 world = model * vec4(iPosition, 1.0);
    worldPosition = world.xyz;
    texCoords = iTexCoords;
    normal = transpose(inverse(mat3(model))) * iNormal;
    // There is no tangent attribute: the frame carries only the normal.
    vec3 n = length(normal) > 0.0 ? normalize(normal) : vec3(0.0);
    vec3 t = vec3(0.0);
    tangentFrame = mat3(t, cross(n, t), n);
    gl_Position = projection * view * world;
}
