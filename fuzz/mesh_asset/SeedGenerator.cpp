// Writes the fuzz corpus: round-trip fixtures of stored meshes, plain and
// at the three compression levels, with and without skin, several channel
// sets and topologies. Usage: mesh_asset_seeds <corpus folder>.

#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/CacheWriter.h"
#include "fuzz/mesh_asset/MeshAssetSupport.h"

namespace
{
// Builds small five-vertex meshes and writes each one, serialized, to its own numbered file. The
// main loop crosses three channel sets, three topologies, skin on or off and compression levels 0
// to 3, which makes 72 seeds. Each mesh is built, given its level, written to memory, saved and
// destroyed before the next, so the caller of the builder owns the result. Positions are set in
// every mesh; the other channels depend on the mask.
Mesh* MakeMesh(UInt32 channels, int topology, bool skinned)
{
    Mesh* mesh = Object::Produce<Mesh>();
    mesh->Reset();
    mesh->SetName("Seed");
    const Vector3f positions[5] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5f, 0.5f, 1}};
    mesh->SetVertices(positions, 5);
    const Vector3f normals[5] = {{0, 0, -1}, {0, 0, 1}, {0.6f, 0.8f, 0}, {0, 1, 0}, {-1, 0, 0}};
    const Vector4f tangents[5] = {{1, 0, 0, 1}, {1, 0, 0, -1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 0, 0, 1}};
    const Vector2f uvs[5] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5f, 0.5f}};
    const ColorRGBA32 colors[5] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {1, 2, 3, 4}, {9, 9, 9, 9}};
    if (channels & kVertexChannelMaskNormal)
        mesh->SetNormals(normals, 5);
    if (channels & kVertexChannelMaskTangent)
        mesh->SetTangents(tangents, 5);
    if (channels & kVertexChannelMaskUV0)
        mesh->SetUv(0, uvs, 5);
    if (channels & kVertexChannelMaskUV1)
        mesh->SetUv(1, uvs, 5);
    if (channels & kVertexChannelMaskColor)
        mesh->SetColors32(colors, 5);
    const UInt32 triangles[9] = {0, 1, 2, 0, 2, 3, 2, 3, 4};
    // As a strip this is three triangles over the corners 0 1 3, 1 3 2 and 3 2 4.
    const UInt32 strip[5] = {0, 1, 3, 2, 4};
    if (topology == kTopologyTriangleStrip)
        mesh->SetIndices(strip, 5, 0, topology, 0);
    else
        mesh->SetIndices(triangles, topology == kTopologyQuads ? 8 : 9, 0, topology, 0);
    mesh->SetSubMeshCount(2);
    // The second submesh is a single triangle whatever the first one uses, so strip and quad seeds
    // mix topologies within one mesh.
    mesh->SetIndices(triangles, 3, 1, kTopologyTriangles, 0);
    if (skinned)
    {
        // Weights come first, then bone indices. Each vertex's weights add up to 1 and the indices
        // stay at 0 or 1, matching the two bind poses below. The third entry names each bone
        // twice.
        BoneInfluence skin[5] = {{{1, 0, 0, 0}, {0, 0, 0, 0}},
                                 {{0.5f, 0.5f, 0, 0}, {0, 1, 0, 0}},
                                 {{0.25f, 0.25f, 0.25f, 0.25f}, {0, 1, 1, 0}},
                                 {{0.7f, 0.3f, 0, 0}, {1, 0, 0, 0}},
                                 {{0.4f, 0.3f, 0.2f, 0.1f}, {1, 1, 0, 0}}};
        mesh->SetBoneWeights(skin, 5);
        Matrix4x4f poses[2];
        poses[0].SetIdentity();
        poses[1].SetIdentity();
        mesh->SetBindposes(poses, 2);
    }
    return mesh;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: mesh_asset_seeds <corpus folder>\n");
        return 1;
    }
    // Must run before the first MakeMesh, which produces a Mesh through the class registry.
    RegisterMeshAssetClasses();
    const UInt32 channelSets[] = {kVertexChannelMaskPosition, kVertexChannelMaskAll,
                                  kVertexChannelMaskPosition | kVertexChannelMaskUV0 | kVertexChannelMaskColor};
    const int topologies[] = {kTopologyTriangles, kTopologyTriangleStrip, kTopologyQuads};
    int written = 0;
    for (UInt32 channels : channelSets)
        for (int topology : topologies)
            for (int skinned = 0; skinned < 2; skinned++)
                for (int level = 0; level <= 3; level++)
                {
                    Mesh* mesh = MakeMesh(channels, topology, skinned != 0);
                    mesh->SetMeshCompression(UInt8(level));
                    std::vector<UInt8> bytes;
                    MemoryCacheWriter writer(bytes);
                    BinaryTransferWriter transfer;
                    transfer.InitWrite(writer, 0);
                    mesh->TransferWrite(transfer);
                    // Completes the transfer before the bytes are saved.
                    transfer.CompleteWriting();
                    // The level varies fastest, then skin, topology and channel set. The second
                    // channel set with quads, skin and level 3 is ((1 * 3 + 2) * 2 + 1) * 4 + 3,
                    // so seed-47.
                    std::string path = std::string(argv[1]) + "/seed-" + std::to_string(written++);
                    FILE* file = fopen(path.c_str(), "wb");
                    // The folder must already exist, since fopen doesn't create it. An existing
                    // seed of the same name is overwritten.
                    if (file == nullptr)
                        return 1;
                    fwrite(bytes.data(), 1, bytes.size(), file);
                    fclose(file);
                    Object::DestroyAndFree(mesh);
                }
    printf("%d seeds\n", written);
    return 0;
}
