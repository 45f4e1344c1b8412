// Reads one input as a stored mesh through its read transfer, then uses what
// came out the way the engine does: every query over indices and channels,
// a write, and a second read of the written bytes, which must succeed (and,
// for a plain mesh, write the same bytes again).

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/CacheReader.h"
#include "Runtime/Serialize/CacheWriter.h"
#include "Runtime/Utilities/LogAssert.h"
#include "fuzz/mesh_asset/MeshAssetSupport.h"

namespace
{
bool Read(Mesh& mesh, const std::vector<UInt8>& bytes)
{
    MemoryCacheReader reader(bytes);
    BinaryTransferReader transfer;
    transfer.InitRead(reader, 0, bytes.size(), 0);
    mesh.TransferRead(transfer);
    return !transfer.HasFailed();
}

std::vector<UInt8> Write(Mesh& mesh)
{
    std::vector<UInt8> bytes;
    MemoryCacheWriter writer(bytes);
    BinaryTransferWriter transfer;
    transfer.InitWrite(writer, 0);
    mesh.TransferWrite(transfer);
    transfer.CompleteWriting();
    return bytes;
}

void Use(Mesh& mesh)
{
    std::vector<UInt32> out;
    mesh.GetTriangles(out);
    for (int s = 0; s < mesh.GetSubMeshCount(); s++)
    {
        mesh.GetIndices(out, s);
        mesh.GetStripIndices(out, s);
    }
    const UInt32 n = mesh.GetVertexCount();
    std::vector<Vector3f> v3(n);
    std::vector<Vector4f> v4(n);
    std::vector<Vector2f> v2(n);
    std::vector<ColorRGBA32> colors(n);
    mesh.GetVertices(v3.data());
    mesh.GetNormals(v3.data());
    mesh.GetTangents(v4.data());
    mesh.GetUv(0, v2.data());
    mesh.GetUv(1, v2.data());
    mesh.GetColors32(colors.data());
    mesh.GetBoneInfluences(2);
    mesh.RecalculateBounds();
    mesh.OnAwake(0);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    RegisterMeshAssetClasses();
    // The engine's messages are expected for damaged input; keep them out of
    // the fuzzer's output.
    SetConsoleStream(fopen("/dev/null", "w"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<UInt8> bytes(data, data + size);
    Mesh* mesh = Object::Produce<Mesh>();
    mesh->Reset();
    if (Read(*mesh, bytes))
    {
        Use(*mesh);
        // A mesh that loaded writes bytes that load again; a plain one
        // writes the same bytes once more (compressed ones requantise).
        std::vector<UInt8> first = Write(*mesh);
        Mesh* again = Object::Produce<Mesh>();
        again->Reset();
        if (!Read(*again, first))
            abort();
        if (mesh->GetMeshCompression() == 0 && Write(*again) != first)
            abort();
        Object::DestroyAndFree(again);
    }
    Object::DestroyAndFree(mesh);
    return 0;
}
