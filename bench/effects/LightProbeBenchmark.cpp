// Light-probe queries per second on a 9 × 9 × 9 lattice of probes (3,072
// inner cells, six tetrahedra per lattice cube): the walk from the cell
// the last query found, as a slowly moving renderer asks, beside testing
// every cell of the same set in turn. The walk should stay within a few
// cell tests per query, far ahead of the brute-force search.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <vector>

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/Camera/LightProbes.h"

namespace
{
// Compares two ways to find the tetrahedron around a point in a probe set made in code.
// MakeLattice lays out the probes, cuts each cube into cells, links the cells across shared faces
// and stores the result in one LightProbes object, which both benchmarks get through Lattice. Both
// also query the same seeded path of 4,096 points. The walk's time includes blending the
// coefficients, while the brute-force run looks up just the cell and its weights.
const int kSide = 9; // probes per lattice edge

int ProbeIndex(int x, int y, int z)
{
    // x runs fastest, then y, then z, the order in which MakeLattice pushes the probes. Probe (1,
    // 2, 3) is (3 * 9 + 2) * 9 + 1 = 262.
    return (z * kSide + y) * kSide + x;
}

// The 3 × 3 inverse of the columns a, b, c, rows into the cell's matrix.
void SetInverse(Tetrahedron& cell, const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    // The rows of the inverse are the cross products of column pairs over the determinant a . (b x
    // c). That must not be zero, so the four corners may not lie in one plane; for the lattice's
    // unit cubes it is 1 or -1.
    const Vector3f r0 = Cross(b, c), r1 = Cross(c, a), r2 = Cross(a, b);
    const float det = Dot(a, r0);
    const Vector3f rows[3] = {r0 / det, r1 / det, r2 / det};
    for (int r = 0; r < 3; r++)
    {
        cell.matrix.Get(r, 0) = rows[r].x;
        cell.matrix.Get(r, 1) = rows[r].y;
        cell.matrix.Get(r, 2) = rows[r].z;
        // No translation is stored: the matrix applies to a point taken relative to the cell's
        // fourth corner, and yields the weights of the first three.
        cell.matrix.Get(r, 3) = 0.0f;
    }
}

LightProbes* MakeLattice()
{
    RegisterMaximumClassID(kLargestEditorClassID);
    EditorExtension::RegisterClass();
    NamedObject::RegisterClass();
    LightProbes::RegisterClass();
    Object::InitializeAllClasses();

    std::vector<Vector3f> positions;
    std::vector<LightProbeCoefficients> coefficients;
    for (int z = 0; z < kSide; z++)
        for (int y = 0; y < kSide; y++)
            for (int x = 0; x < kSide; x++)
            {
                positions.push_back(Vector3f(float(x), float(y), float(z)));
                LightProbeCoefficients c;
                // The values rise linearly over the lattice: coefficient 4 of probe (1, 2, 3) is
                // 10.
                for (int i = 0; i < 27; i++)
                    c.sh[i] = float(x + y + z + i);
                coefficients.push_back(c);
            }
    // Six tetrahedra around each cube's main diagonal (corner 0 to corner 7).
    static const int kPaths[6][2] = {{1, 3}, {1, 5}, {2, 3}, {2, 6}, {4, 5}, {4, 6}};
    std::vector<Tetrahedron> cells;
    for (int z = 0; z + 1 < kSide; z++)
        for (int y = 0; y + 1 < kSide; y++)
            for (int x = 0; x + 1 < kSide; x++)
            {
                // Bits 0, 1 and 2 of a corner number step along x, y and z. Path {1, 3} thus goes
                // from (0,0,0) over (1,0,0) and (1,1,0) to (1,1,1), one axis at a time. With the
                // same cut in each cube, the triangles on touching cube sides coincide.
                auto corner = [&](int bits) {
                    return ProbeIndex(x + (bits & 1), y + ((bits >> 1) & 1), z + ((bits >> 2) & 1));
                };
                for (const auto& path : kPaths)
                {
                    Tetrahedron cell = {};
                    cell.indices[0] = corner(0);
                    cell.indices[1] = corner(path[0]);
                    cell.indices[2] = corner(path[1]);
                    cell.indices[3] = corner(7);
                    const Vector3f& v3 = positions[size_t(cell.indices[3])];
                    SetInverse(cell, positions[size_t(cell.indices[0])] - v3, positions[size_t(cell.indices[1])] - v3,
                               positions[size_t(cell.indices[2])] - v3);
                    cells.push_back(cell);
                }
            }
    // Neighbours across each face, matched by the face's sorted corners.
    std::map<std::array<int, 3>, std::vector<std::pair<int, int>>> faces;
    // Face k is the one opposite corner k, made of the other three corners, so neighbors[k] is the
    // cell reached by leaving through it.
    for (size_t i = 0; i < cells.size(); i++)
        for (int k = 0; k < 4; k++)
        {
            std::array<int, 3> face;
            for (int j = 0, n = 0; j < 4; j++)
                if (j != k)
                    face[size_t(n++)] = cells[i].indices[j];
            // Two cells may list a shared face's corners in different orders; sorting gives them
            // the same key.
            std::sort(face.begin(), face.end());
            faces[face].push_back({int(i), k});
        }
    for (Tetrahedron& cell : cells)
        for (int& neighbor : cell.neighbors)
            neighbor = -1;
    // A face with a single entry lies on the lattice's outside, and its neighbour stays -1.
    for (const auto& face : faces)
        if (face.second.size() == 2)
        {
            cells[size_t(face.second[0].first)].neighbors[face.second[0].second] = face.second[1].first;
            cells[size_t(face.second[1].first)].neighbors[face.second[1].second] = face.second[0].first;
        }
    std::vector<Vector3f> rays(positions.size(), Vector3f(0, 0, 1));
    LightProbes* probes = Object::Produce<LightProbes>();
    probes->SetData(positions, coefficients, cells, rays);
    return probes;
}

LightProbes& Lattice()
{
    // Built once, since MakeLattice also registers the engine's classes.
    static LightProbes* probes = MakeLattice();
    return *probes;
}

// A renderer drifting through the lattice a little each query.
std::vector<Vector3f> DriftingPositions(size_t count)
{
    // The fixed seed repeats the same path on each call.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> step(-0.05f, 0.05f);
    std::vector<Vector3f> out;
    Vector3f p(4.1f, 4.2f, 4.3f);
    // Clamping to 0.01 .. 7.99 keeps the points inside the lattice, whose probes span 0 to 8.
    const float limit = float(kSide - 1) - 0.01f;
    for (size_t i = 0; i < count; i++)
    {
        p += Vector3f(step(random), step(random), step(random));
        p.x = std::min(std::max(p.x, 0.01f), limit);
        p.y = std::min(std::max(p.y, 0.01f), limit);
        p.z = std::min(std::max(p.z, 0.01f), limit);
        out.push_back(p);
    }
    return out;
}

void BM_LightProbeWalk(benchmark::State& state)
{
    LightProbes& probes = Lattice();
    const std::vector<Vector3f> positions = DriftingPositions(4096);
    float coefficients[27], weights[4], t = 0;
    // Lives outside the loop so that each query can start from the cell the last one found; -1
    // means none yet.
    int cell = -1;
    size_t i = 0;
    for (auto _ : state)
    {
        // The mask wraps the index at 4,096, a power of two. At the wrap the point jumps from the
        // path's end to its start, so that one walk may be longer.
        probes.GetInterpolatedLightProbe(positions[i++ & 4095], nullptr, coefficients, cell, weights, t);
        benchmark::DoNotOptimize(coefficients[0]);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LightProbeWalk);

void BM_LightProbeBruteForce(benchmark::State& state)
{
    LightProbes& probes = Lattice();
    const std::vector<Vector3f> positions = DriftingPositions(4096);
    float weights[4], t = 0;
    size_t i = 0;
    for (auto _ : state)
    {
        const int cell = probes.FindTetrahedronBruteForce(positions[i++ & 4095], weights, t);
        benchmark::DoNotOptimize(cell);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LightProbeBruteForce);
} // namespace

BENCHMARK_MAIN();
