#pragma once

// A square sheet of cloth vertices for the kit's cloth tests and the cloth
// benchmark: n x n points in the plane y = height from (x0, z0) over size,
// two triangles a cell.

#include <cstdint>
#include <vector>

#include "Runtime/Math/Vector3.h"

struct ClothGrid
{
    std::vector<Vector3f> points;
    std::vector<uint16_t> triangles;
};

inline ClothGrid MakeClothGrid(int n, float size, float height, float x0 = 0.0f, float z0 = 0.0f)
{
    ClothGrid grid;
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++)
            grid.points.push_back(
                Vector3f(x0 + size * float(i) / float(n - 1), height, z0 + size * float(j) / float(n - 1)));
    for (int i = 0; i + 1 < n; i++)
        for (int j = 0; j + 1 < n; j++)
        {
            const uint16_t a = uint16_t(i * n + j), b = uint16_t((i + 1) * n + j);
            const uint16_t c = uint16_t((i + 1) * n + j + 1), d = uint16_t(i * n + j + 1);
            const uint16_t quad[6] = {a, b, c, a, c, d};
            grid.triangles.insert(grid.triangles.end(), quad, quad + 6);
        }
    return grid;
}
