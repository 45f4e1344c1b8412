// rendering_api_bench: what a script's Mesh.vertices costs natively (the
// setter hands the managed array's storage straight to Mesh::SetVertices,
// the getter fills one new array through Mesh::GetVertices) against memcpy
// of the same 65,000 positions both ways; and SetPass of an unchanged
// material on the recording device against an empty virtual call.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshClassRegistration.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/Recording/GfxDeviceRecording.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShadersClassRegistration.h"

namespace
{
const size_t kVertices = 65000;

// Safe to call from more than one benchmark: the function-local static runs the lambda on the
// first call only, so the device and the classes are set up once per process. The device is
// installed before the classes are registered, and class IDs for the manager context are taken
// last, after InitializeAllClasses.
void StartClasses()
{
    static bool started = [] {
        DeviceCaps.maxTexUnits = DeviceCaps.maxTexCoords = 8;
        GfxDeviceRecording* device = new GfxDeviceRecording();
        device->recording = false;
        device->SetRenderer(kGfxRendererOpenGLES20);
        SetGfxDevice(device);
        RegisterMeshClasses();
        RegisterShadersClasses();
        Object::InitializeAllClasses();
        InitializeManagerContextClassIDs();
        return true;
    }();
    (void)started;
}

std::vector<Vector3f> Positions()
{
    std::vector<Vector3f> positions(kVertices);
    // The components differ from element to element; for example i = 15 gives (15, 1, 2).
    for (size_t i = 0; i < kVertices; ++i)
        positions[i] = Vector3f(float(i), float(i % 7), float(i % 13));
    return positions;
}

void BM_MeshVerticesSetAndGet(benchmark::State& state)
{
    StartClasses();
    Mesh* mesh = Object::Produce<Mesh>();
    mesh->Reset();
    // GetVertices receives only a pointer, so out must already hold kVertices elements before the
    // loop.
    std::vector<Vector3f> in = Positions(), out(kVertices);
    // Each iteration does one set and one get, so the reported time is the sum of both directions.
    for (auto _ : state)
    {
        mesh->SetVertices(in.data(), in.size());
        mesh->GetVertices(out.data());
        benchmark::DoNotOptimize(out.data());
    }
    Object::DestroyAndFree(mesh);
}
BENCHMARK(BM_MeshVerticesSetAndGet)->Unit(benchmark::kMicrosecond);

void BM_MemcpyOfTheSameBytes(benchmark::State& state)
{
    // The middle buffer takes the place of the mesh's own storage, so this loop also makes two
    // copies per iteration. All three buffers are allocated before timing begins.
    std::vector<Vector3f> in = Positions(), middle(kVertices), out(kVertices);
    for (auto _ : state)
    {
        memcpy(middle.data(), in.data(), kVertices * sizeof(Vector3f));
        memcpy(out.data(), middle.data(), kVertices * sizeof(Vector3f));
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MemcpyOfTheSameBytes)->Unit(benchmark::kMicrosecond);

void BM_SetPassOfAnUnchangedMaterial(benchmark::State& state)
{
    StartClasses();
    Material* material = Material::CreateFromShaderText(
        "Shader \"Bench\" { Properties { _Color (\"C\", Color) = (1,1,1,1) } "
        "SubShader { Pass { SetTexture [_Dummy] { constantColor [_Color] combine constant } } } }",
        0);
    // The first SetPass happens outside the loop, so each timed call applies a pass that is
    // already current.
    material->SetPass(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(material->SetPass(0));
    Object::DestroyAndFree(material);
}
BENCHMARK(BM_SetPassOfAnUnchangedMaterial);

struct Callee
{
    virtual ~Callee() {}
    virtual void Call() {}
};

void BM_EmptyVirtualCall(benchmark::State& state)
{
    Callee callee;
    // The pointer itself is volatile, so it is read again on every call and the compiler cannot
    // assume it points to a Callee and inline the empty body.
    Callee* volatile target = &callee;
    for (auto _ : state)
        target->Call();
}
BENCHMARK(BM_EmptyVirtualCall);
} // namespace

BENCHMARK_MAIN();
