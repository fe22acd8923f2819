#pragma once

#include <memory>
#include <utility>
#include <vector>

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

// Vertex storage that is not zeroed when it grows: the converter writes every vertex, and
// zeroing a 2-million-triangle mesh first (192 MB) costs a third of its conversion.
template <typename T> struct UninitializedAllocator : std::allocator<T>
{
    template <typename U> struct rebind
    {
        using other = UninitializedAllocator<U>;
    };
    UninitializedAllocator() = default;
    template <typename U> UninitializedAllocator(const UninitializedAllocator<U> &) noexcept {}
    template <typename U> void construct(U *p) noexcept { ::new (static_cast<void *>(p)) U; }
    template <typename U, typename... Args> void construct(U *p, Args &&...args)
    {
        ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
    }
};

using VertexVector = std::vector<Vertex, UninitializedAllocator<Vertex>>;
