/*
 * Turns an indexed triangle list into one strip and expands strips back into lists.
 * BuildTriangleStrip first has TriangleAdjacency link triangles across shared edges;
 * TriangleStripGenerator then starts from those with the fewest neighbours, grows each strip both
 * ways and joins the strips with repeated indices. Position decides winding: a triangle at an even
 * index is read as stored, one at an odd index with its first two vertices swapped. Growing,
 * repairing and joining therefore all track parity.
 */
#include "Runtime/Filters/Mesh/TriangleStrips.h"

#include <algorithm>
#include <numeric>

namespace
{
// Windows that repeat an index are joints and do not count. Output buffers are sized from this, so
// its test must match the one in StripToTriangleListT.
template<class T>
int CountStripTrianglesT(const T* strip, int count)
{
    int triangles = 0;
    for (int i = 0; i + 2 < count; i++)
    {
        const T a = strip[i], b = strip[i + 1], c = strip[i + 2];
        if (a != b && a != c && b != c)
            triangles++;
    }
    return triangles;
}

// out needs room for three entries per counted triangle. The result is the number of indices
// written, not of triangles.
template<class In, class Out>
int StripToTriangleListT(const In* strip, int count, Out* out)
{
    Out* start = out;
    for (int i = 0; i + 2 < count; i++)
    {
        const In a = strip[i], b = strip[i + 1], c = strip[i + 2];
        if (a == b || a == c || b == c)
            continue;
        // Parity follows the position in the strip, skipped windows included, so a joint can shift
        // the winding of what follows.
        if ((i & 1) == 0)
        {
            *out++ = Out(a);
            *out++ = Out(b);
        }
        else
        {
            *out++ = Out(b);
            *out++ = Out(a);
        }
        *out++ = Out(c);
    }
    return int(out - start);
}

template<class T>
void AppendStripAsTrianglesT(const T* strip, int count, std::vector<uint32_t>& out)
{
    // Existing contents stay in front. strip must not point into out, since the resize can move
    // its storage.
    const size_t size = out.size();
    out.resize(size + 3 * size_t(CountStripTrianglesT(strip, count)));
    StripToTriangleListT(strip, count, out.data() + size);
}

// The ends are stored in order, so two triangles get equal keys for a shared edge whichever way
// they run along it.
struct EdgeRecord
{
    uint32_t smaller, larger, triangle;
};

} // namespace

int CountStripTriangles(const uint16_t* strip, int count) { return CountStripTrianglesT(strip, count); }
int CountStripTriangles(const uint32_t* strip, int count) { return CountStripTrianglesT(strip, count); }
int StripToTriangleList(const uint16_t* strip, int count, uint16_t* out) { return StripToTriangleListT(strip, count, out); }
int StripToTriangleList(const uint16_t* strip, int count, uint32_t* out) { return StripToTriangleListT(strip, count, out); }
int StripToTriangleList(const uint32_t* strip, int count, uint32_t* out) { return StripToTriangleListT(strip, count, out); }
void AppendStripAsTriangles(const uint16_t* strip, int count, std::vector<uint32_t>& out) { AppendStripAsTrianglesT(strip, count, out); }
void AppendStripAsTriangles(const uint32_t* strip, int count, std::vector<uint32_t>& out) { AppendStripAsTrianglesT(strip, count, out); }

// Returns the link slot of an undirected edge: 0 for v0-v1, 1 for v0-v2, 2 for v1-v2, or -1. Init
// builds its edges in the same numbering.
int TriangleAdjacency::FindEdge(const Face& face, uint32_t a, uint32_t b)
{
    const uint32_t* v = face.vertex;
    if ((v[0] == a && v[1] == b) || (v[0] == b && v[1] == a))
        return 0;
    if ((v[0] == a && v[2] == b) || (v[0] == b && v[2] == a))
        return 1;
    if ((v[1] == a && v[2] == b) || (v[1] == b && v[2] == a))
        return 2;
    return -1;
}

// Unlike FindEdge this respects winding: (0, 1, 2) has the edge 2 to 0 but not 0 to 2.
bool TriangleAdjacency::HasDirectedEdge(const Face& face, uint32_t a, uint32_t b)
{
    const uint32_t* v = face.vertex;
    return (v[0] == a && v[1] == b) || (v[2] == a && v[0] == b) || (v[1] == a && v[2] == b);
}

// Falls back to vertex[0] if every corner lies on the edge, as for (5, 5, 6) and edge 5-6.
uint32_t TriangleAdjacency::OppositeVertex(const Face& face, uint32_t a, uint32_t b)
{
    for (int k = 0; k < 3; k++)
        if (face.vertex[k] != a && face.vertex[k] != b)
            return face.vertex[k];
    return face.vertex[0];
}

// Fails if an edge has more than two users; the links may then be partly filled in.
bool TriangleAdjacency::Init(const uint32_t* indices, uint32_t triangleCount)
{
    // A link keeps the triangle number in its low 30 bits and the neighbour's edge slot in the top
    // two: triangle 5 through slot 2 is 5 | (2 << 30).
    if (triangleCount >= kMaxTriangles)
        return false;
    m_Faces.resize(triangleCount);
    std::vector<EdgeRecord> edges(size_t(triangleCount) * 3);
    for (uint32_t t = 0; t < triangleCount; t++)
    {
        Face& face = m_Faces[t];
        for (int k = 0; k < 3; k++)
        {
            face.vertex[k] = indices[3 * t + k];
            face.link[k] = kNoNeighbour;
        }
        static const int kEdgeVertices[3][2] = {{0, 1}, {0, 2}, {1, 2}};
        for (int e = 0; e < 3; e++)
        {
            const uint32_t a = face.vertex[kEdgeVertices[e][0]], b = face.vertex[kEdgeVertices[e][1]];
            edges[3 * t + e] = EdgeRecord{std::min(a, b), std::max(a, b), t};
        }
    }
    // Ordered by (larger, smaller, triangle); a comparison sort measured
    // faster here than byte-wise radix passes over the 12-byte records.
    std::sort(edges.begin(), edges.end(), [](const EdgeRecord& x, const EdgeRecord& y) {
        if (x.larger != y.larger)
            return x.larger < y.larger;
        if (x.smaller != y.smaller)
            return x.smaller < y.smaller;
        return x.triangle < y.triangle;
    });
    // Equal edges now lie side by side. A run of one is a border and keeps kNoNeighbour; a run of
    // two is linked both ways.
    for (size_t i = 0; i < edges.size();)
    {
        size_t j = i + 1;
        while (j < edges.size() && edges[j].smaller == edges[i].smaller && edges[j].larger == edges[i].larger)
            j++;
        if (j - i > 2)
            return false;
        if (j - i == 2)
        {
            const uint32_t t0 = edges[i].triangle, t1 = edges[i + 1].triangle;
            const int e0 = FindEdge(m_Faces[t0], edges[i].smaller, edges[i].larger);
            const int e1 = FindEdge(m_Faces[t1], edges[i].smaller, edges[i].larger);
            if (e0 < 0 || e1 < 0)
                return false;
            m_Faces[t0].link[e0] = t1 | (uint32_t(e1) << 30);
            m_Faces[t1].link[e1] = t0 | (uint32_t(e0) << 30);
        }
        i = j;
    }
    return true;
}

// Grows from triangle over edge a-b until it meets a border, a taken triangle or a neighbour whose
// winding does not fit. direction is the parity of the first triangle. Returns the vertex count,
// at least 3; triangles receives two entries fewer.
int TriangleStripGenerator::TrackStrip(uint32_t triangle, uint32_t a, uint32_t b, uint32_t* strip,
                                       uint32_t* triangles, int direction)
{
    int length = 2;
    strip[0] = a;
    strip[1] = b;
    for (;;)
    {
        const TriangleAdjacency::Face& face = m_Adjacency.GetFace(triangle);
        const uint32_t c = TriangleAdjacency::OppositeVertex(face, a, b);
        strip[length] = c;
        triangles[length - 2] = triangle;
        length++;
        m_TryStamp[triangle] = m_Try;
        const int edge = TriangleAdjacency::FindEdge(face, b, c);
        if (edge < 0 || face.link[edge] == TriangleAdjacency::kNoNeighbour)
            break;
        const uint32_t next = face.link[edge] & 0x3FFFFFFFu;
        if (IsTaken(next))
            break;
        const TriangleAdjacency::Face& nextFace = m_Adjacency.GetFace(next);
        // At parity 0 the triangle reads (a, b, c) and runs from b to c, so a matching neighbour
        // runs from c to b. At parity 1 it reads (b, a, c), and the demand is reversed.
        const bool fits = direction == 0 ? TriangleAdjacency::HasDirectedEdge(nextFace, c, b)
                                         : TriangleAdjacency::HasDirectedEdge(nextFace, b, c);
        if (!fits)
            break;
        triangle = next;
        a = b;
        b = c;
        direction ^= 1;
    }
    return length;
}

// Tries all three edges of start and keeps the longest strip, the earliest on a tie. Its triangles
// are marked done, and their number is returned.
uint32_t TriangleStripGenerator::ComputeBestStrip(uint32_t start)
{
    const TriangleAdjacency::Face& face = m_Adjacency.GetFace(start);
    const uint32_t t0 = face.vertex[0], t1 = face.vertex[1], t2 = face.vertex[2];
    const uint32_t starts[3][2] = {{t0, t1}, {t2, t0}, {t1, t2}};
    std::vector<uint32_t> bestStrip, bestTriangles;
    int bestLength = 0, bestFirst = 0;
    std::vector<uint32_t>& strip = m_StripBuffer;
    std::vector<uint32_t>& triangles = m_TriangleBuffer;
    for (int attempt = 0; attempt < 3; attempt++)
    {
        // Both halves of an attempt stamp triangles with this number, and raising it outdates
        // older stamps without clearing the array.
        m_Try++;
        const int first = TrackStrip(start, starts[attempt][0], starts[attempt][1], strip.data(), triangles.data(), 0);
        // Reversal puts start last, so growth can continue past its other side. From 0, 1, 2, 3 it
        // makes 3, 2, 1, 0; the second half restarts at 2, 1 with parity 1, as the order is now
        // flipped.
        std::reverse(strip.begin(), strip.begin() + first);
        std::reverse(triangles.begin(), triangles.begin() + (first - 2));
        const int second = TrackStrip(start, strip[first - 3], strip[first - 2], strip.data() + first - 3,
                                      triangles.data() + first - 3, 1);
        // The two halves share the three vertices of start.
        const int length = first + second - 3;
        if (length > bestLength)
        {
            bestLength = length;
            bestFirst = first;
            bestStrip.assign(strip.begin(), strip.begin() + length);
            bestTriangles.assign(triangles.begin(), triangles.begin() + (length - 2));
        }
    }
    for (uint32_t t : bestTriangles)
        m_Done[t] = 1;
    // start now sits at index first - 3 in flipped order, which is right only at an odd index. If
    // first is odd, that index is even and the winding must be turned.
    if (bestFirst & 1)
    {
        // With one or two triangles a swap flips them in place: 2, 1, 0 becomes 2, 0, 1.
        if (bestLength == 3 || bestLength == 4)
            std::swap(bestStrip[1], bestStrip[2]);
        else
        {
            // Reversal moves start to index length - first. For length 6 and first 3 that is 3, so
            // repeating the first vertex brings it to the even index 4.
            std::reverse(bestStrip.begin(), bestStrip.end());
            if ((bestLength - bestFirst) & 1)
                bestStrip.insert(bestStrip.begin(), bestStrip[0]);
        }
    }
    m_Strips.push_back(std::move(bestStrip));
    return uint32_t(bestLength - 2);
}

// Each strip must begin at an even position, or its winding flips. The repeated indices between
// strips form only windows without a triangle.
void TriangleStripGenerator::ConnectAllStrips(std::vector<uint32_t>& out) const
{
    out.clear();
    for (size_t s = 0; s < m_Strips.size(); s++)
    {
        const std::vector<uint32_t>& strip = m_Strips[s];
        size_t from = 0;
        if (s > 0)
        {
            const size_t written = out.size();
            const uint32_t last = out.back();
            out.push_back(last);
            out.push_back(strip[0]);
            // After 4 indices, two joints bring the next strip to 6. After 3, a third joint does
            // so; if the strip already opens with a repeated vertex, dropping one copy lets it
            // start at 4 instead.
            if (written & 1)
            {
                if (strip.size() > 1 && strip[1] == strip[0])
                    from = 1;
                else
                    out.push_back(strip[0]);
            }
        }
        out.insert(out.end(), strip.begin() + from, strip.end());
    }
}

void TriangleStripGenerator::Compute(std::vector<uint32_t>& out)
{
    const uint32_t count = m_Adjacency.GetFaceCount();
    m_Done.assign(count, 0);
    m_TryStamp.assign(count, 0);
    m_Try = 0;
    // A strip holds at most every triangle plus two vertices, in each part.
    m_StripBuffer.resize(2 * size_t(count) + 8);
    m_TriangleBuffer.resize(2 * size_t(count) + 8);
    m_Strips.clear();
    std::vector<uint32_t> order(count);
    std::vector<uint8_t> neighbours(count);
    for (uint32_t t = 0; t < count; t++)
    {
        const TriangleAdjacency::Face& face = m_Adjacency.GetFace(t);
        neighbours[t] = uint8_t((face.link[0] != TriangleAdjacency::kNoNeighbour) +
                                (face.link[1] != TriangleAdjacency::kNoNeighbour) +
                                (face.link[2] != TriangleAdjacency::kNoNeighbour));
    }
    // Counting sort by neighbour count: stable, so ties stay in index order.
    size_t buckets[5] = {0, 0, 0, 0, 0};
    // Counting one slot higher makes the running sum leave the first position for n in buckets[n].
    // Neighbour counts 1, 0, 1 give the order 1, 0, 2.
    for (uint32_t t = 0; t < count; t++)
        buckets[neighbours[t] + 1]++;
    for (int b = 1; b < 5; b++)
        buckets[b] += buckets[b - 1];
    for (uint32_t t = 0; t < count; t++)
        order[buckets[neighbours[t]]++] = t;

    uint32_t remaining = count;
    for (size_t i = 0; i < order.size() && remaining > 0; i++)
    {
        if (m_Done[order[i]])
            continue;
        const uint32_t used = ComputeBestStrip(order[i]);
        remaining -= std::min(used, remaining);
    }
    ConnectAllStrips(out);
}

// On false, out is unchanged: for null, for fewer than three indices or if the adjacency refuses
// the mesh. Trailing indices are dropped, as 7 / 3 gives 2.
bool BuildTriangleStrip(const uint32_t* indices, int count, std::vector<uint32_t>& out)
{
    if (indices == nullptr || count < 3)
        return false;
    const uint32_t triangles = uint32_t(count / 3);
    TriangleAdjacency adjacency;
    if (!adjacency.Init(indices, triangles))
        return false;
    TriangleStripGenerator generator(adjacency);
    std::vector<uint32_t> strip;
    generator.Compute(strip);
    // Copying into a vector reserved to the final size sheds the spare capacity left by joining.
    std::vector<uint32_t> exact;
    exact.reserve(strip.size());
    exact.assign(strip.begin(), strip.end());
    out.swap(exact);
    return true;
}
