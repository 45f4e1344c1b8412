/*
 * Gives a terrain its physics shapes: one height-field shape over the height field that the
 * terrain data holds for all its colliders, and a capsule for trees whose prefab has one. Create
 * first runs Cleanup, then obtains the shared height field, builds the shape, links this collider
 * into the height map's list and finally adds the trees. Cleanup undoes all of it, and runs on
 * destruction, at the start of a rebuild and when the asset announces its end. The stored link,
 * not the asset reference, decides which height map is left.
 */
#include "Runtime/Graphics/Heightmap/TerrainCollider.h"

#include <cmath>

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/ColliderSupport.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Utilities/LogAssert.h"

IMPLEMENT_CLASS(TerrainCollider, kTerrainColliderClassID)
IMPLEMENT_OBJECT_SERIALIZE(TerrainCollider)

TerrainCollider::TerrainCollider(MemLabelId label, ObjectCreationMode mode)
    : Collider(label, mode), m_CreateTreeColliders(true), m_LinkedHeightmap(nullptr), m_InvSizeX(0.0f),
      m_InvSizeZ(0.0f)
{
}

TerrainCollider::~TerrainCollider()
{
    // Virtual dispatch in a destructor stops at this class, and the qualified name says so. The
    // tree list and the link are still alive here, as both are needed for the release.
    TerrainCollider::Cleanup();
}

template<class TransferFunction>
void TerrainCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Pads after the base class's fields so that the reference starts on an aligned position;
    // moving this call changes the stored layout.
    transfer.Align();
    transfer.Transfer(m_TerrainData, "m_TerrainData");
    transfer.Transfer(m_CreateTreeColliders, "m_CreateTreeColliders");
}

void TerrainCollider::InitializeClass()
{
    RegisterMessageCallback(kTerrainColliderClassID, kTerrainChanged, &TerrainCollider::OnTerrainChanged, 0);
}

void TerrainCollider::OnTerrainChanged(void* receiver, int, MessageData& data)
{
    // Height changes arrive through the height map's colliders list; only
    // the asset's destruction is handled here.
    if (int(data.data) == kTerrainWillBeDestroyed)
        static_cast<TerrainCollider*>(receiver)->Cleanup();
}

TerrainData* TerrainCollider::GetTerrainData() const
{
    return m_TerrainData;
}

void TerrainCollider::SetTerrainData(PPtr<TerrainData> terrainData)
{
    if (terrainData == m_TerrainData)
        return;
    m_TerrainData = terrainData;
    // The reference is already replaced, yet the old height map is still left properly: Create
    // begins with Cleanup, which unlinks through m_LinkedHeightmap.
    Create(nullptr);
}

Vector3f TerrainCollider::TerrainPosition() const
{
    // Without a game object or a transform the terrain counts as standing at the world origin.
    Tavro::GameObject* gameObject = const_cast<TerrainCollider*>(this)->GetGameObjectPtr();
    Tavro::Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Tavro::Transform>() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f::zero;
}

PhysicsKit::Pose TerrainCollider::ShapeWorldPose()
{
    return PhysicsKit::Pose(Quaternionf::identity(), TerrainPosition());
}

// The shape sits at the terrain's position wherever it moves; rotation and
// scale do not apply.
void TerrainCollider::TransformChanged(int mask)
{
    Collider::TransformChanged(mask);
    UpdateStaticPose();
}

void TerrainCollider::UpdateStaticPose()
{
    // There is nothing to move before Create has succeeded.
    if (m_Shape != nullptr)
        m_Shape->SetGlobalPose(ShapeWorldPose());
}

bool TerrainCollider::GetHitTextureCoord(const Vector3f& point, Vector2f& coord) const
{
    const Vector3f position = TerrainPosition();
    // A terrain at x = 100 with size 200 turns a hit at x = 150 into 0.25. The result is not
    // clamped, and a size of zero gives 0 because its stored inverse is 0.
    coord = Vector2f((point.x - position.x) * m_InvSizeX, (point.z - position.z) * m_InvSizeZ);
    return true;
}

void TerrainCollider::Cleanup()
{
    Collider::Cleanup();
    ReleaseTreeColliders();
    if (m_LinkedHeightmap != nullptr)
    {
        // The pointer is cleared right after, so a second Cleanup does not unlink twice.
        m_LinkedHeightmap->RemoveCollider(*this);
        m_LinkedHeightmap = nullptr;
    }
}

void TerrainCollider::Create(Rigidbody* skip)
{
    Cleanup();
    TerrainData* terrainData = m_TerrainData;
    if (terrainData == nullptr)
        return;
    Heightmap& heightmap = terrainData->GetHeightmap();
    if (heightmap.GetPhysicsHeightField() == nullptr)
        heightmap.EnsurePhysicsHeightField();
    // The height field can still be null after the attempt; the collider then stays without shape,
    // link and trees.
    if (heightmap.GetPhysicsHeightField() == nullptr)
        return;
    const Vector3f& scale = heightmap.GetScale();
    PhysicsKit::ShapeDesc desc(PhysicsKit::kHeightFieldShape);
    desc.heightField = heightmap.GetPhysicsHeightField();
    // Maps the top sample to the full height: with scale.y = 600, sample 32766 lies at 600 and
    // 16383 at 300.
    desc.heightScale = scale.y / float(Heightmap::kMaxHeight);
    desc.rowScale = scale.x;
    desc.columnScale = scale.z;
    // The samples carry the low seven bits of the material index.
    desc.materialIndexHighBits = UInt16(heightmap.GetPhysicsMaterialIndex() & ~0x7F);
    desc.holeMaterial = 1;
    desc.meshFlags = 1;
    const Vector3f size = heightmap.GetSize();
    m_InvSizeX = size.x != 0.0f ? 1.0f / size.x : 0.0f;
    m_InvSizeZ = size.z != 0.0f ? 1.0f / size.z : 0.0f;
    FinalizeCreate(desc, true, skip);
    if (m_Shape == nullptr)
        return;
    // Linked only once the shape exists, so a failed build leaves no entry behind in the height
    // map's list.
    heightmap.AddCollider(*this);
    m_LinkedHeightmap = &heightmap;
    if (m_CreateTreeColliders)
        CreateTreeColliders(*terrainData);
}

void TerrainCollider::ReleaseTreeColliders()
{
    PhysicsKit::Scene* scene = GetPhysicsScene();
    if (scene != nullptr)
    {
        for (PhysicsKit::Shape* shape : m_TreeShapes)
            scene->ReleaseActor(shape->GetActor());
    }
    // Emptied even without a scene, so that no pointer to an old shape is kept.
    m_TreeShapes.clear();
}

void TerrainCollider::CreateTreeColliders(TerrainData& terrainData)
{
    PhysicsKit::Scene* scene = GetPhysicsScene();
    Tavro::GameObject* gameObject = GetGameObjectPtr();
    if (scene == nullptr || gameObject == nullptr)
        return;
    const TreeDatabase& trees = terrainData.GetTreeDatabase();
    const std::vector<TreePrototype>& prototypes = trees.GetTreePrototypes();
    const Vector3f origin = TerrainPosition();
    const Vector3f size = terrainData.GetHeightmap().GetSize();
    PhysicsKit::ShapeDesc capsule(PhysicsKit::kCapsuleShape);
    capsule.group = UInt16(gameObject->GetLayer());
    capsule.materialIndex = UInt16(GetMaterialIndex());
    capsule.userData = this;
    PhysicsKit::ActorDesc actor;
    const UInt32 messages = gameObject->GetSupportedMessages();
    // Bit 0 takes precedence over bit 1: a mask of 3 gives group 2, a mask of 2 gives 1, and
    // neither bit gives 0.
    actor.group = (messages & 1) != 0 ? 2 : (messages & 2) != 0 ? 1 : 0;
    for (const TreeInstance& tree : trees.GetInstances())
    {
        // A bad index costs only its own tree; the loop goes on with the next.
        if (tree.index < 0 || tree.index >= int(prototypes.size()))
        {
            ErrorString("Prototype for tree missing.");
            continue;
        }
        Tavro::GameObject* prefab = prototypes[tree.index].prefab;
        CapsuleCollider* source = prefab != nullptr ? prefab->QueryComponent<CapsuleCollider>() : nullptr;
        if (source == nullptr)
            continue;
        // A mirrored tree has a negative width scale, which must not make the radius negative. The
        // centre offset below keeps the sign.
        const float width = std::fabs(tree.widthScale);
        // Tree positions are fractions of the terrain's size: 0.25 on a side of 1000 lies 250 from
        // the origin.
        const Vector3f world(origin.x + tree.position.x * size.x, origin.y + tree.position.y * size.y,
                             origin.z + tree.position.z * size.z);
        PhysicsKit::ShapeDesc shape = capsule;
        shape.radius = std::max(kSmallestKitSize, width * source->GetRadius());
        // The kit's height excludes the two round caps: a height of 10 with radius 0.5 and scales
        // of 1 leaves 9. Where the caps use up the whole height, the smallest size is kept.
        shape.height = std::max(kSmallestKitSize, std::max(kSmallestKitSize, std::fabs(tree.heightScale * source->GetHeight())) -
                                                      2.0f * width * source->GetRadius());
        // Replaces the terrain's layer from the template with the prefab's own.
        shape.group = UInt16(prefab->GetLayer());
        const Vector3f& center = source->GetCenter();
        PhysicsKit::ActorDesc placed = actor;
        placed.globalPose = PhysicsKit::Pose(
            Quaternionf::identity(),
            world + Vector3f(center.x * tree.widthScale, center.y * tree.heightScale, center.z * tree.widthScale));
        placed.shapes.push_back(shape);
        PhysicsKit::Actor* created = scene->CreateActor(placed);
        // One failure removes all tree capsules made so far instead of leaving a part of the
        // forest solid. The height-field shape stays.
        if (created == nullptr || created->GetShapeCount() == 0)
        {
            ErrorString("Could not create tree colliders. Maybe there are more Trees then PhysX can handle?");
            ReleaseTreeColliders();
            return;
        }
        m_TreeShapes.push_back(created->GetShape(0));
    }
}
