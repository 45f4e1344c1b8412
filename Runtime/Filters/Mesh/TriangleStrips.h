#pragma once

// Triangle strips both ways: a generator that turns a triangle list into one
// strip keeping every triangle's winding, and the counting and expansion of
// strips into triangle lists. Strip position i holds the triangle
// (s[i], s[i+1], s[i+2]), wound the other way on odd positions; positions
// with a repeated index are degenerate and draw nothing.

#include <cstdint>
#include <vector>

// Number of positions 0..count-3 whose three indices are pairwise different.
int CountStripTriangles(const uint16_t* strip, int count);
int CountStripTriangles(const uint32_t* strip, int count);

// Writes the non-degenerate triangles of the strip, the odd ones with their
// first two indices swapped; `out` holds 3 * CountStripTriangles indices.
// Returns the number of indices written.
int StripToTriangleList(const uint16_t* strip, int count, uint16_t* out);
int StripToTriangleList(const uint16_t* strip, int count, uint32_t* out);
int StripToTriangleList(const uint32_t* strip, int count, uint32_t* out);

void AppendStripAsTriangles(const uint16_t* strip, int count, std::vector<uint32_t>& out);
void AppendStripAsTriangles(const uint32_t* strip, int count, std::vector<uint32_t>& out);

// One strip through count / 3 triangles (a remainder is ignored). On success
// `out` holds the strip (its capacity exactly its length) and true is
// returned; an empty list, an edge shared by three or more triangles, or
// more triangles than a link can name give false and leave `out` untouched.
bool BuildTriangleStrip(const uint32_t* indices, int count, std::vector<uint32_t>& out);

// For each triangle its three vertices and, per edge ({t0,t1}, {t0,t2},
// {t1,t2}), the neighbour across it: its index in the low 30 bits and its
// own number for the edge in the top 2, or all bits set at a boundary.
class TriangleAdjacency
{
public:
    enum : uint32_t
    {
        kNoNeighbour = 0xFFFFFFFFu,
        kMaxTriangles = 1u << 30,
    };
    struct Face
    {
        uint32_t vertex[3];
        uint32_t link[3];
    };

    bool Init(const uint32_t* indices, uint32_t triangleCount);
    uint32_t GetFaceCount() const { return uint32_t(m_Faces.size()); }
    const Face& GetFace(uint32_t triangle) const { return m_Faces[triangle]; }

    // Edge number of the undirected edge {a, b} in the face, or -1.
    static int FindEdge(const Face& face, uint32_t a, uint32_t b);
    // Whether the face's winding runs a -> b (t0->t1, t2->t0 or t1->t2).
    static bool HasDirectedEdge(const Face& face, uint32_t a, uint32_t b);
    // The vertex that is neither a nor b.
    static uint32_t OppositeVertex(const Face& face, uint32_t a, uint32_t b);

private:
    std::vector<Face> m_Faces;
};

class TriangleStripGenerator
{
public:
    explicit TriangleStripGenerator(const TriangleAdjacency& adjacency) : m_Adjacency(adjacency) {}

    // Finds strips until every triangle is in one, then joins them.
    void Compute(std::vector<uint32_t>& out);

private:
    uint32_t ComputeBestStrip(uint32_t start);
    // Triangles used by the strip being tried are stamped with the try's
    // number instead of copying the done flags for every try.
    int TrackStrip(uint32_t triangle, uint32_t a, uint32_t b, uint32_t* strip, uint32_t* triangles, int direction);
    bool IsTaken(uint32_t triangle) const { return m_Done[triangle] != 0 || m_TryStamp[triangle] == m_Try; }
    void ConnectAllStrips(std::vector<uint32_t>& out) const;

    const TriangleAdjacency& m_Adjacency;
    std::vector<uint8_t> m_Done;
    std::vector<uint32_t> m_TryStamp;
    uint32_t m_Try = 0;
    std::vector<uint32_t> m_StripBuffer, m_TriangleBuffer;
    std::vector<std::vector<uint32_t>> m_Strips;
};
