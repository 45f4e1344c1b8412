/*
 * Builds vertex and index lists for five basic shapes in plain memory, turns each into a Mesh and
 * registers it under the fixed local ID that the built-in resource table gives its file name. The
 * round shapes share one routine that sweeps a profile of rings about the y axis. A material on
 * the Diffuse shader is registered first, in the same way. Each step reports failure as text, and
 * the first failure ends the build with the earlier objects already registered.
 */
#include "tools/DataBuild/PrimitiveBuild.h"

#include <cmath>

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Misc/BuiltinResources.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "tools/DataBuild/ShaderBuild.h"

namespace
{
const float kPi = 3.14159265358979F;

// The first three lists run in parallel: index i in each describes the same vertex, and Add keeps
// them equally long. `triangles` holds indices into them, three to a triangle.
struct Geometry
{
    std::vector<Vector3f> vertices;
    std::vector<Vector3f> normals;
    std::vector<Vector2f> uv;
    std::vector<SInt32> triangles;

    void Add(const Vector3f& position, const Vector3f& normal, const Vector2f& texCoord)
    {
        vertices.push_back(position);
        normals.push_back(normal);
        uv.push_back(texCoord);
    }
};

// Unit cube centred at the origin, four vertices per face; triangles wind
// clockwise seen from outside, as the engine's front faces do.
Geometry Cube()
{
    Geometry g;
    const Vector3f normals[6] = {Vector3f(0, 0, 1),  Vector3f(0, 0, -1), Vector3f(0, 1, 0),
                                 Vector3f(0, -1, 0), Vector3f(1, 0, 0),  Vector3f(-1, 0, 0)};
    // The helper axis is y for the side faces and z for the top and bottom, because an axis
    // crossed with a parallel normal would give zero.
    for (const Vector3f& n : normals)
    {
        // u cross v is n: the corners below go anticlockwise seen from outside.
        const Vector3f u = Cross(std::fabs(n.y) < 0.5F ? Vector3f(0, 1, 0) : Vector3f(0, 0, 1), n);
        const Vector3f v = Cross(n, u);
        const SInt32 base = SInt32(g.vertices.size());
        // For n = (0, 0, 1), u is (1, 0, 0) and v is (0, 1, 0), so corner (-1, -1) lands at (-0.5,
        // -0.5, 0.5) with texture coordinate (0, 0).
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners)
            g.Add((n + u * c[0] + v * c[1]) * 0.5F, n, Vector2f((c[0] + 1) * 0.5F, (c[1] + 1) * 0.5F));
        g.triangles.insert(g.triangles.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
    return g;
}

// Ten by ten units in x and z, facing up, 11 by 11 vertices.
Geometry Plane()
{
    Geometry g;
    const int n = 10;
    // Vertices run from (5, 0, 5) down to (-5, 0, -5), so texture coordinates grow as the position
    // falls. The index arithmetic below relies on x being the inner loop.
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x)
            g.Add(Vector3f(5.0F - x, 0, 5.0F - z), Vector3f(0, 1, 0), Vector2f(float(x) / n, float(z) / n));
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x)
        {
            // A row holds 11 vertices: cell x = 2, z = 1 starts at vertex 13, and the vertex one
            // row on is 24.
            const SInt32 a = z * (n + 1) + x;
            g.triangles.insert(g.triangles.end(), {a, a + n + 1, a + 1, a + 1, a + n + 1, a + n + 2});
        }
    return g;
}

// A surface of revolution around y: rings from top to bottom, each ring a
// radius and a height, with the normal given per ring.
Geometry Revolve(const std::vector<Vector3f>& rings, int segments)
{
    Geometry g;
    for (size_t r = 0; r < rings.size(); ++r)
    {
        // A ring travels as a vector whose z is no position but the angle of the normal above the
        // horizontal, in radians.
        const float radius = rings[r].x, height = rings[r].y, slope = rings[r].z;
        // The last vertex of a ring repeats the position of the first, since the seam needs u = 0
        // on one side and u = 1 on the other.
        for (int s = 0; s <= segments; ++s)
        {
            const float a = 2.0F * kPi * float(s) / float(segments);
            const float cx = std::cos(a), cz = std::sin(a);
            Vector3f normal(cx * std::cos(slope), std::sin(slope), cz * std::cos(slope));
            g.Add(Vector3f(cx * radius, height, cz * radius), normal,
                  Vector2f(float(s) / segments, 1.0F - float(r) / float(rings.size() - 1)));
        }
    }
    // Stops one ring early, as each band joins a ring to the next. With 24 segments a ring takes
    // 25 vertices, so band 1, segment 0 joins vertices 25 and 26 to 50 and 51. At least two rings
    // are needed, also for the division in v above.
    for (size_t r = 0; r + 1 < rings.size(); ++r)
        for (int s = 0; s < segments; ++s)
        {
            const SInt32 a = SInt32(r * (segments + 1) + s), b = a + segments + 1;
            g.triangles.insert(g.triangles.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    return g;
}

// Radius 0.5 (diameter 1).
Geometry Sphere()
{
    std::vector<Vector3f> rings;
    const int stacks = 16;
    for (int i = 0; i <= stacks; ++i)
    {
        // The latitude, from a quarter turn up to a quarter turn down, serves as the normal's
        // angle too. At i = 8 it is 0, giving radius 0.5 at height 0.
        const float phi = kPi * 0.5F - kPi * float(i) / stacks;
        rings.push_back(Vector3f(0.5F * std::cos(phi), 0.5F * std::sin(phi), phi));
    }
    return Revolve(rings, 24);
}

// Radius 0.5, two units tall, hemispherical ends.
Geometry Capsule()
{
    std::vector<Vector3f> rings;
    const int half = 8;
    for (int i = 0; i <= half; ++i)
    {
        const float phi = kPi * 0.5F - kPi * 0.5F * float(i) / half;
        rings.push_back(Vector3f(0.5F * std::cos(phi), 0.5F + 0.5F * std::sin(phi), phi));
    }
    // The lower half starts with its own ring at latitude 0. The upper half ended with one at
    // height 0.5, this one lies at -0.5, and the band between them forms the straight side.
    for (int i = 0; i <= half; ++i)
    {
        const float phi = -kPi * 0.5F * float(i) / half;
        rings.push_back(Vector3f(0.5F * std::cos(phi), -0.5F + 0.5F * std::sin(phi), phi));
    }
    return Revolve(rings, 24);
}

// Radius 0.5, two units tall, with caps.
Geometry Cylinder()
{
    Geometry g = Revolve({Vector3f(0.5F, 1, 0), Vector3f(0.5F, -1, 0)}, 24);
    for (int cap = 0; cap < 2; ++cap)
    {
        const float y = cap == 0 ? 1.0F : -1.0F;
        const SInt32 centre = SInt32(g.vertices.size());
        g.Add(Vector3f(0, y, 0), Vector3f(0, y, 0), Vector2f(0.5F, 0.5F));
        // The rim is stored again for each cap: the side's vertices there have horizontal normals,
        // the cap's point straight up or down.
        for (int s = 0; s <= 24; ++s)
        {
            const float a = 2.0F * kPi * float(s) / 24.0F;
            g.Add(Vector3f(std::cos(a) * 0.5F, y, std::sin(a) * 0.5F), Vector3f(0, y, 0),
                  Vector2f(0.5F + std::cos(a) * 0.5F, 0.5F + std::sin(a) * 0.5F));
        }
        // Rim vertex s sits at centre + 1 + s. The two caps list the rim in opposite orders
        // because they face opposite ways.
        for (SInt32 s = 0; s < 24; ++s)
        {
            if (cap == 0)
                g.triangles.insert(g.triangles.end(), {centre, centre + 2 + s, centre + 1 + s});
            else
                g.triangles.insert(g.triangles.end(), {centre, centre + 1 + s, centre + 2 + s});
        }
    }
    return g;
}

// Looks the local ID up before making the mesh, so an unknown file name creates nothing. Returns
// "" once the mesh is registered.
std::string PersistMesh(PersistentManager& persistent, const char* fileName, const char* name, const Geometry& g)
{
    const SInt32 localID = FindBuiltinResourceLocalID(fileName, "Mesh");
    if (localID == 0)
        return std::string(fileName) + " is not a mesh of the built-in resource table";
    Mesh* mesh = Object::Produce<Mesh>();
    mesh->Reset();
    mesh->SetName(name);
    mesh->SetVertices(g.vertices.data(), g.vertices.size());
    mesh->SetNormals(g.normals.data(), g.normals.size());
    mesh->SetUv(0, g.uv.data(), g.uv.size());
    // The indices go in after the vertices they refer to.
    if (!mesh->SetIndices32(g.triangles.data(), UInt32(g.triangles.size()), 0, 0))
        return std::string(fileName) + " has bad triangles";
    mesh->RecalculateBounds();
    mesh->OnAwake(4);
    if (!persistent.MakeObjectPersistent(mesh->GetInstanceID(), kBuiltinResourcesPathName, localID))
        return std::string(fileName) + " cannot be placed at its local ID";
    return "";
}
} // namespace

std::string BuildBuiltinPrimitives(PersistentManager& persistent, const std::vector<Shader*>& shaders)
{
    Shader* diffuse = nullptr;
    // The search does not stop at a match, so the last shader of that name is the one used.
    for (Shader* shader : shaders)
        if (shader->GetShaderName() == "Diffuse")
            diffuse = shader;
    if (diffuse == nullptr)
        return "the built-in shaders lack \"Diffuse\" (Normal-Diffuse.shader), which Default-Diffuse.mat needs";
    Material* material = Material::CreateFromShader(diffuse, 0);
    material->SetName("Default-Diffuse");
    const SInt32 materialID = FindBuiltinResourceLocalID("Default-Diffuse.mat", "Material");
    // An ID of 0 means the table has no such entry; the test comes first so that nothing is
    // registered under it.
    if (materialID == 0 ||
        !persistent.MakeObjectPersistent(material->GetInstanceID(), kBuiltinResourcesPathName, materialID))
        return "Default-Diffuse.mat cannot be placed at its local ID";

    // Pairs the table's file name with the mesh's own name and the function that makes its
    // geometry, which runs only when its turn comes.
    struct Shape
    {
        const char* file;
        const char* name;
        Geometry (*make)();
    };
    const Shape shapes[] = {{"Cube.fbx", "Cube", Cube},
                            {"New-Sphere.fbx", "Sphere", Sphere},
                            {"New-Capsule.fbx", "Capsule", Capsule},
                            {"New-Cylinder.fbx", "Cylinder", Cylinder},
                            {"New-Plane.fbx", "Plane", Plane}};
    for (const Shape& shape : shapes)
    {
        std::string error = PersistMesh(persistent, shape.file, shape.name, shape.make());
        if (!error.empty())
            return error;
    }
    return "";
}
