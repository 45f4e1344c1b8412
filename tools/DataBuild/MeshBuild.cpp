/*
 * Turns one mesh description from the sources into a Mesh object. The lists are flattened and
 * checked against the vertex count first, then the submeshes are read into temporary parts, and
 * after that the Mesh is produced and filled. Since the refusals come before the object exists, a
 * failing source leaves no half-built mesh behind.
 */
#include "tools/DataBuild/MeshBuild.h"

#include <vector>

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "tools/DataBuild/SourceReader.h"

namespace
{
// A list of equally long lists of numbers.
bool GetRows(const SourceValue& list, size_t width, std::vector<float>& out, std::string& error)
{
    // Rows end up flat, so [[1, 2, 3], [4, 5, 6]] becomes six floats and the caller divides by the
    // width to get the row count.
    out.clear();
    if (!list.CheckList(error))
        return false;
    for (size_t i = 0; i < list.Size(); i++)
    {
        SourceValue row = list[i];
        if (!row.Json().is_array() || row.Size() != width)
        {
            error = row.Refuse("is not a list of " + std::to_string(width) + " numbers");
            return false;
        }
        for (size_t k = 0; k < width; k++)
        {
            float value = 0;
            if (!row[k].Get(value, error))
                return false;
            out.push_back(value);
        }
    }
    return true;
}

bool CheckCount(const SourceValue& list, size_t rows, size_t vertices, std::string& error)
{
    // A list that was left out passes, while one that is present but empty is refused unless the
    // mesh has no vertices either.
    if (list.IsMissing() || rows == vertices)
        return true;
    error = list.Refuse("needs one entry per vertex (" + std::to_string(vertices) + ")");
    return false;
}
} // namespace

Mesh* BuildMeshAsset(const SourceValue& asset, std::string& error)
{
    std::string name;
    int compression = 0;
    bool readable = true;
    if (!asset["name"].Get(name, error) || !asset["compression"].GetInteger(compression, error, 0, 3) ||
        !asset["readable"].Get(readable, error))
        return nullptr;
    std::vector<float> positions, normals, tangents, uv, uv2, colors;
    if (!GetRows(asset["vertices"], 3, positions, error) || !GetRows(asset["normals"], 3, normals, error) ||
        !GetRows(asset["tangents"], 4, tangents, error) || !GetRows(asset["uv"], 2, uv, error) ||
        !GetRows(asset["uv2"], 2, uv2, error) || !GetRows(asset["colors"], 4, colors, error))
        return nullptr;
    const size_t count = positions.size() / 3;
    // With at most 65535 vertices the highest index is 65534, which fits in 16 bits.
    if (count > 65535)
    {
        error = asset["vertices"].Refuse("holds more than 65535 vertices");
        return nullptr;
    }
    if (!CheckCount(asset["normals"], normals.size() / 3, count, error) ||
        !CheckCount(asset["tangents"], tangents.size() / 4, count, error) ||
        !CheckCount(asset["uv"], uv.size() / 2, count, error) || !CheckCount(asset["uv2"], uv2.size() / 2, count, error) ||
        !CheckCount(asset["colors"], colors.size() / 4, count, error))
        return nullptr;
    // Colours were read as floats, so 12.5 or 256 is caught here, before the narrowing to UInt8
    // further down could change it silently. The range test comes first and keeps the int
    // conversion within bounds.
    for (float c : colors)
        if (c < 0 || c > 255 || c != float(int(c)))
        {
            error = asset["colors"].Refuse("holds a value that is not a byte");
            return nullptr;
        }

    SourceValue submeshes = asset["submeshes"];
    if (!submeshes.CheckList(error))
        return nullptr;
    struct Part
    {
        int topology = 0;
        std::vector<UInt32> indices;
    };
    std::vector<Part> parts(submeshes.Size());
    for (size_t s = 0; s < parts.size(); s++)
    {
        SourceValue indices = submeshes[s]["indices"];
        if (!submeshes[s].CheckObject(error) ||
            !submeshes[s]["topology"].GetInteger(parts[s].topology, error, 0, kTopologyCount - 1) ||
            !indices.CheckList(error))
            return nullptr;
        for (size_t i = 0; i < indices.Size(); i++)
        {
            UInt32 index = 0;
            // The upper limit is the last vertex. The test for zero keeps count - 1 from wrapping
            // round to a huge number.
            if (!indices[i].GetInteger(index, error, 0u, UInt32(count == 0 ? 0 : count - 1)))
                return nullptr;
            parts[s].indices.push_back(index);
        }
        // Seven indices are refused and six pass. Other topologies get no such length check here.
        if (parts[s].topology == kTopologyTriangles && parts[s].indices.size() % 3 != 0)
        {
            error = indices.Refuse("is not a whole number of triangles");
            return nullptr;
        }
    }

    Mesh* mesh = Object::Produce<Mesh>();
    mesh->Reset();
    mesh->SetName(name.c_str());
    // The casts read the flat floats as packed vectors, so Vector2f, Vector3f and Vector4f must
    // consist of exactly two, three and four floats.
    mesh->SetVertices(reinterpret_cast<const Vector3f*>(positions.data()), count);
    if (!normals.empty())
        mesh->SetNormals(reinterpret_cast<const Vector3f*>(normals.data()), count);
    if (!tangents.empty())
        mesh->SetTangents(reinterpret_cast<const Vector4f*>(tangents.data()), count);
    if (!uv.empty())
        mesh->SetUv(0, reinterpret_cast<const Vector2f*>(uv.data()), count);
    if (!uv2.empty())
        mesh->SetUv(1, reinterpret_cast<const Vector2f*>(uv2.data()), count);
    if (!colors.empty())
    {
        std::vector<ColorRGBA32> bytes(count);
        for (size_t i = 0; i < count; i++)
            bytes[i] = ColorRGBA32(UInt8(colors[4 * i]), UInt8(colors[4 * i + 1]), UInt8(colors[4 * i + 2]),
                                   UInt8(colors[4 * i + 3]));
        mesh->SetColors32(bytes.data(), count);
    }
    // A source without submeshes still gets one, left without indices. The count is set before the
    // loop so that each slot exists when its indices arrive.
    mesh->SetSubMeshCount(UInt32(std::max<size_t>(parts.size(), 1)));
    for (size_t s = 0; s < parts.size(); s++)
        mesh->SetIndices(parts[s].indices.data(), UInt32(parts[s].indices.size()), UInt32(s), parts[s].topology, 0);
    // Comes after the vertices and indices are in place, since the bounds are derived from them.
    mesh->RecalculateBounds();
    mesh->SetMeshCompression(UInt8(compression));
    mesh->SetIsReadable(readable);
    return mesh;
}
