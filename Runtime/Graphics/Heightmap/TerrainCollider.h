#pragma once

// Makes a terrain solid: a height-field shape over the shared physics height
// field of its terrain data, unrotated at the terrain game object's position
// (the transform's rotation and scale are ignored), and, when asked, one
// static capsule per tree whose prototype prefab carries a capsule collider.

#include <vector>

#include "Runtime/Dynamics/Collider.h"

class Heightmap;
class TerrainData;

class TerrainCollider : public Collider
{
    REGISTER_DERIVED_CLASS(TerrainCollider, Collider)
    DECLARE_OBJECT_SERIALIZE(TerrainCollider)
public:
    TerrainCollider(MemLabelId label, ObjectCreationMode mode);
    ~TerrainCollider() override;

    void Cleanup() override;
    static void InitializeClass();

    TerrainData* GetTerrainData() const;
    PPtr<TerrainData> GetTerrainDataReference() const { return m_TerrainData; }
    // A new asset builds the shape at once; the same one changes nothing.
    void SetTerrainData(PPtr<TerrainData> terrainData);
    bool GetCreateTreeColliders() const { return m_CreateTreeColliders; }
    void SetCreateTreeColliders(bool create) { m_CreateTreeColliders = create; }
    const std::vector<PhysicsKit::Shape*>& GetTreeShapes() const { return m_TreeShapes; }

    // The height map's re-creation after its heights, size or samples changed.
    void CreateShapeWithoutRigidbody() { Create(nullptr); }
    // The height map is going away: nothing to unlink from any more.
    void ForgetHeightmap() { m_LinkedHeightmap = nullptr; }

    // (point - position) divided by the terrain's size, on x and z.
    bool GetHitTextureCoord(const Vector3f& point, Vector2f& coord) const override;

protected:
    void Create(Rigidbody* skip) override;
    void ScaleChanged() override {}
    void TransformChanged(int mask) override;
    void UpdateStaticPose() override;
    PhysicsKit::Pose ShapeWorldPose() override;

private:
    void CreateTreeColliders(TerrainData& terrainData);
    void ReleaseTreeColliders();
    Vector3f TerrainPosition() const;
    static void OnTerrainChanged(void* receiver, int, MessageData& data);

    PPtr<TerrainData> m_TerrainData;
    bool m_CreateTreeColliders;
    // The height map whose colliders list holds this collider, if any.
    Heightmap* m_LinkedHeightmap;
    std::vector<PhysicsKit::Shape*> m_TreeShapes;
    // 1 / size along x and z, from when the shape was built.
    float m_InvSizeX;
    float m_InvSizeZ;
};
