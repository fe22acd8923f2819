#pragma once

// One interleaved vertex as uploaded to the vertex buffer. The layout is part of the
// contract with the shaders (attribute offsets 0, 12 and 24, stride 32), so it is plain
// floats with no padding.
struct Vertex
{
    float position[3];
    float normal[3];
    float texCoords[2];
};

static_assert(sizeof(Vertex) == 32, "Vertex must stay tightly packed");
