#version 110

attribute vec3 iPosition;
attribute vec3 iNormal;
attribute vec2 iTexCoords;
uniform mat4 model;
uniform mat4 view;
uniform mat4 projection;
varying vec3 worldPosition;
varying vec2 texCoords;
varying vec3 normal;
varying mat3 tangentFrame;

mat3 inverse3(mat4 m)
{
    // Inverse of the upper 3x3 of m by cofactors; a singular matrix gives the identity.
    vec3 a = m[0].xyz;
    vec3 b = m[1].xyz;
    vec3 c = m[2].xyz;
    vec3 r0 = cross(b, c);
    vec3 r1 = cross(c, a);
    vec3 r2 = cross(a, b);
    float det = dot(a, r0);
    if (abs(det) < 1e-20)
        return mat3(1.0);
    // The rows of the inverse are r0, r1, r2 divided by det; mat3() takes columns.
    return mat3(r0.x, r1.x, r2.x, r0.y, r1.y, r2.y, r0.z, r1.z, r2.z) / det;
}

mat3 transpose3(mat3 m)
{
    return mat3(m[0].x, m[1].x, m[2].x, m[0].y, m[1].y, m[2].y, m[0].z, m[1].z, m[2].z);
}

void main()
{
    vec4 world = model * vec4(iPosition, 1.0);
    worldPosition = world.xyz;
    texCoords = iTexCoords;
    normal = transpose3(inverse3(model)) * iNormal;
    // There is no tangent attribute: the frame carries only the normal.
    vec3 n = length(normal) > 0.0 ? normalize(normal) : vec3(0.0);
    vec3 t = vec3(0.0);
    tangentFrame = mat3(t, cross(n, t), n);
    gl_Position = projection * view * world;
}
