#pragma once

// Merges several meshes (one submesh of each) into one destination mesh,
// each piece optionally moved by its own matrix. Scripts combine meshes with
// it; static batching uses its vertex and index halves separately.

#include <vector>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

class Mesh;

struct CombineInstance
{
    Mesh* mesh = nullptr;
    int subMeshIndex = 0;
    Matrix4x4f transform;
    Vector4f lightmapTilingOffset = Vector4f(1, 1, 0, 0);
    int vertexOffset = 0;

    CombineInstance() { transform.SetIdentity(); }
};

typedef std::vector<CombineInstance> CombineInstances;

// Checks the pieces and the destination, then combines vertices and indices
// and recomputes the bounds. A combined vertex count past the 16-bit index
// range is refused with the destination unchanged. False when nothing changed.
bool CombineMeshes(const CombineInstances& instances, Mesh& destination, bool mergeSubMeshes, bool useMatrices);
void CombineMeshVertices(const CombineInstances& instances, const char* name, Mesh& destination, bool useMatrices);
void CombineMeshIndices(const CombineInstances& instances, bool generateStrips, Mesh& destination,
                        bool mergeSubMeshes, bool useVertexOffsets);
// The indices of one piece shifted to its place in the combined vertices;
// returns how many it wrote.
int AppendSubmeshIndices(std::vector<unsigned>& scratch, const CombineInstance& instance, bool useVertexOffsets,
                         bool generateStrips, int& vertexCounter, unsigned short* out);
