/*
 * Clones an engine object in phases. Empty clones of the whole source set are made first and
 * recorded by instance ID in a table, which is then sorted; after that each source's data is
 * written to memory blocks, read into its clone, and the references in it are redirected through
 * the table. Making all clones before copying lets a reference point to an object whose own data
 * comes later. CloneObjectCore runs these phases, and the entry points add the name suffix, the
 * pose and the awake step. Reading and waking can run script code that destroys clones, so objects
 * are looked up again by ID afterwards.
 */
#include "Runtime/GameCode/CloneObject.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScriptingHost.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Serialize/AwakeQueue.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/CacheReader.h"

using Tavro::Component;
using Tavro::GameObject;
using Tavro::Transform;

namespace
{
// Objects already in memory are found through the ID map; only a miss goes on to the persistent
// load. ID 0 gives null, and callers check the result of every call.
Object* Resolve(InstanceID id)
{
    if (id == 0)
        return nullptr;
    Object* object = LookUpObjectInIDMap(id);
    return object != nullptr ? object : LoadPersistentObject(id);
}

Object* ProduceEmptyClone(Object& source)
{
    Object* clone = Object::CreateByClassID(source.GetClassID(), 0, kMemBaseObject, kCreateOnMainThread);
    // A script behaviour's clone needs its script instance before any data
    // is read into the clones: references between clones resolve to them.
    if (clone != nullptr && clone->IsScriptBehaviour())
        GetScriptingHost().BindCloneScript(*clone, source);
    return clone;
}

// Null when the game object has no component of exactly this class; callers then leave out the
// hierarchy or placement step.
Transform* ExactTransform(GameObject& gameObject)
{
    return static_cast<Transform*>(gameObject.FindComponentOfExactClass(kTransformClassID));
}

// The clone of the game object with a clone of each of its components in
// the same places, owners set.
GameObject* ProduceCloneWithComponents(GameObject& source, CloneRemapTable& table)
{
    Object* made = ProduceEmptyClone(source);
    if (made == nullptr)
        return nullptr;
    GameObject* clone = static_cast<GameObject*>(made);
    // The game object goes into the table as well as its components, so references to either are
    // redirected.
    table.Insert(source.GetInstanceID(), clone->GetInstanceID());

    GameObject::Container& components = clone->GetComponentContainerInternal();
    components.reserve(size_t(source.GetComponentCount()));
    for (int i = 0; i < source.GetComponentCount(); ++i)
    {
        Component* component = source.GetComponentPtrAtIndex(i);
        // An empty slot or a failed clone leaves no gap: components A, null, B become A, B in the
        // clone.
        Object* componentClone = component != nullptr ? ProduceEmptyClone(*component) : nullptr;
        if (componentClone == nullptr)
            continue;
        Component* copy = static_cast<Component*>(componentClone);
        // Recorded as the copy's own class, which is the component's.
        components.push_back(GameObject::ComponentPair(copy->GetClassID(), TaggedObjectPtr<Component>(copy)));
        // The data copy runs with kSkipOwnerReferences, so the owner is set here directly.
        copy->SetGameObjectInternal(clone);
        table.Insert(component->GetInstanceID(), copy->GetInstanceID());
    }
    return clone;
}

// The same for every game object below, each child's transform under its
// father's clone. Each father before its children, with a stack of our own:
// hierarchies are as deep as the data make them. A child's clone goes under
// its father's as soon as it is made, last in the list, so that placing it
// never carries a sub-tree along; the local pose arrives with the copied
// data.
GameObject* ProduceCloneHierarchy(GameObject& source, CloneRemapTable& table)
{
    GameObject* root = ProduceCloneWithComponents(source, table);
    if (root == nullptr)
        return nullptr;
    struct Step
    {
        Transform* source;
        Transform* clone;
        int next;
    };
    std::vector<Step> stack;
    // Both sides need a transform to be entered; without one, the children of that object are not
    // visited.
    auto enter = [&stack](GameObject& original, GameObject& clone) {
        Transform* transform = ExactTransform(original);
        Transform* cloneTransform = ExactTransform(clone);
        if (transform != nullptr && cloneTransform != nullptr)
            stack.push_back({transform, cloneTransform, 0});
    };
    enter(source, *root);
    // Depth first: for A with children B and C, and D under B, the clones are made in the order A,
    // B, D, C.
    while (!stack.empty())
    {
        Step& top = stack.back();
        if (top.next >= top.source->GetChildrenCount())
        {
            stack.pop_back();
            continue;
        }
        Transform* fatherClone = top.clone;
        // `top` refers into the vector, and enter() below may reallocate it. The child index is
        // therefore advanced here, and nothing may read `top` after that push.
        Transform* child = top.source->GetChild(top.next++);
        GameObject* childObject = child != nullptr ? child->GetGameObjectPtr() : nullptr;
        GameObject* childClone = childObject != nullptr ? ProduceCloneWithComponents(*childObject, table) : nullptr;
        // Only this child and what lies below it are left out; the loop goes on with its siblings.
        if (childClone == nullptr)
            continue;
        if (Transform* childTransform = ExactTransform(*childClone))
            childTransform->SetParent(fatherClone, 0);
        enter(*childObject, *childClone);
    }
    return root;
}

// For a component this is the game object it sits on, so cloning a component clones that whole
// object and its sub-tree. Null means the source is cloned on its own.
GameObject* OwningGameObject(Object& object)
{
    if (object.IsDerivedFrom(kGameObjectClassID))
        return static_cast<GameObject*>(&object);
    if (object.IsDerivedFrom(kComponentClassID))
        return static_cast<Component&>(object).GetGameObjectPtr();
    return nullptr;
}

// Needs the sorted table, because the functor finds each reference by binary search. Pairs are
// handled one at a time, and the block writer is reused between them.
void CopyAndRemap(const CloneRemapTable& table)
{
    BlockMemoryCacheWriter blocks;
    RemapFunctorTempRemapTable functor(table);
    for (const CloneRemapTable::Pair& pair : table.GetPairs())
    {
        Object* source = Resolve(pair.first);
        Object* clone = Resolve(pair.second);
        if (source == nullptr || clone == nullptr)
            continue;
        {
            BinaryTransferWriter writer;
            writer.InitWrite(blocks, kSkipOwnerReferences);
            source->TransferWrite(writer);
            writer.CompleteWriting();
        }
        {
            MemoryCacherReadBlocks cache(blocks.GetBlocks(), blocks.GetFileLength(), BlockMemoryCacheWriter::kBlockSize);
            BinaryTransferReader reader;
            reader.InitRead(cache, 0, blocks.GetFileLength(), kSkipOwnerReferences);
            clone->TransferRead(reader);
        }
        // Reading a script behaviour runs its constructor, which may destroy
        // the clone.
        if (Resolve(pair.second) != clone)
            continue;
        // The data just read still names the sources; this step turns those IDs into the clones'
        // IDs.
        PointerRemapTransfer remap(kSkipOwnerReferences, true);
        remap.SetGenerateIDFunctor(&functor);
        clone->TransferRemap(remap);
    }
}

void AppendCloneSuffix(Object& clone)
{
    std::string name = clone.GetName();
    name += "(Clone)";
    clone.SetName(name.c_str());
}

void Place(Object& clone, const Vector3f& position, const Quaternionf& rotation)
{
    GameObject* gameObject = OwningGameObject(clone);
    Transform* transform = gameObject != nullptr ? ExactTransform(*gameObject) : nullptr;
    if (transform == nullptr)
        return;
    transform->SetPosition(position);
    // A rotation too short to normalise becomes the identity. (0, 0, 0, 2) has length 2 and
    // becomes (0, 0, 0, 1); a zero quaternion, or one whose length is not a number, fails the
    // comparison and takes the identity too.
    float length = Magnitude(rotation);
    transform->SetRotation(length > 1e-5f ? rotation / length : Quaternionf(0, 0, 0, 1));
}
} // namespace

void CloneRemapTable::Insert(InstanceID source, InstanceID clone)
{
    // The set keeps sources unique, so Find has at most one pair to choose from.
    if (m_Sources.insert(source).second)
        m_Pairs.push_back(Pair(source, clone));
}

void CloneRemapTable::Sort()
{
    std::sort(m_Pairs.begin(), m_Pairs.end());
}

InstanceID CloneRemapTable::Find(InstanceID source) const
{
    // INT32_MIN sorts before any other clone ID, so the search lands on the source's own pair if
    // there is one. With pairs (10, 50) and (20, 60), Find(20) lands on the second and gives 60;
    // Find(15) lands there too, but the source differs and the result is 0.
    auto at = std::lower_bound(m_Pairs.begin(), m_Pairs.end(), Pair(source, INT32_MIN));
    return at != m_Pairs.end() && at->first == source ? at->second : 0;
}

SInt32 RemapFunctorTempRemapTable::GenerateInstanceID(SInt32 instanceID, int)
{
    // With the pair (10, 50), a reference to 10 becomes 50 and one to 99 stays 99.
    InstanceID clone = m_Table.Find(instanceID);
    return clone != 0 ? clone : instanceID;
}

BlockMemoryCacheWriter::BlockMemoryCacheWriter()
{
    // Reserves room for 256 block pointers, not the blocks themselves: 64 KB of data before the
    // vector has to grow.
    m_Blocks.reserve(256);
}

BlockMemoryCacheWriter::~BlockMemoryCacheWriter()
{
    ResizeBlocks(0);
}

// Growing moves only the vector of pointers, never the blocks, so a locked block's address stays
// valid while others are added. Shrinking frees blocks from the back.
void BlockMemoryCacheWriter::ResizeBlocks(size_t count)
{
    while (m_Blocks.size() > count)
    {
        TAVRO_FREE(kMemSerialization, m_Blocks.back());
        m_Blocks.pop_back();
    }
    if (m_Blocks.capacity() < count)
        m_Blocks.reserve(std::max(count, m_Blocks.capacity() * 2));
    while (m_Blocks.size() < count)
        m_Blocks.push_back(static_cast<UInt8*>(TAVRO_MALLOC_ALIGNED(kMemSerialization, kBlockSize, 16)));
}

void BlockMemoryCacheWriter::LockCacheBlock(size_t block, UInt8** begin, UInt8** end)
{
    // Grows when needed but never shrinks: locking block 3 with two blocks held makes four.
    ResizeBlocks(std::max(m_Blocks.size(), block + 1));
    *begin = m_Blocks[block];
    *end = *begin + kBlockSize;
    m_Locked++;
}

void BlockMemoryCacheWriter::UnlockCacheBlock(size_t)
{
    m_Locked--;
}

bool BlockMemoryCacheWriter::CompleteWriting(size_t size)
{
    m_Size = size;
    // Blocks left from a larger object are freed. 600 bytes keep 3 blocks, 512 bytes also 3, and
    // an empty object still keeps 1.
    ResizeBlocks(size / kBlockSize + 1);
    return true;
}

Object* CloneObjectCore(Object& source, CloneRemapTable& table)
{
    table.Reserve(64);
    InstanceID sourceID = source.GetInstanceID();
    GameObject* root = OwningGameObject(source);
    GameObject* rootClone = nullptr;
    if (root != nullptr)
        rootClone = ProduceCloneHierarchy(*root, table);
    else if (Object* clone = ProduceEmptyClone(source))
        table.Insert(sourceID, clone->GetInstanceID());
    // Must come after the last Insert and before the first Find, which CopyAndRemap already relies
    // on.
    table.Sort();

    CopyAndRemap(table);

    // A clone always starts at the root of the scene, whatever father the
    // copied transform data may name.
    if (rootClone != nullptr && Resolve(rootClone->GetInstanceID()) == rootClone)
    {
        Transform* transform = ExactTransform(*rootClone);
        if (transform != nullptr && transform->GetParent() != nullptr)
            transform->SetParent(nullptr, 0);
    }
    // A component source yields its own clone, not the root game object. If no clone was made,
    // Find gives 0 and the result is null.
    return Resolve(table.Find(sourceID));
}

void AwakeClones(const CloneRemapTable& table)
{
    AwakeQueue queue;
    queue.Reserve(table.GetPairs().size());
    for (const CloneRemapTable::Pair& pair : table.GetPairs())
    {
        Object* clone = Resolve(pair.second);
        if (clone == nullptr)
            continue;
        clone->SetHideFlags(0);
        queue.Add(*clone);
    }
    // All surviving clones are queued before the first one wakes, so they wake as one set.
    queue.AwakeAllInScriptOrder(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

Object* CloneObject(Object& source)
{
    CloneRemapTable table;
    Object* clone = CloneObjectCore(source, table);
    if (clone != nullptr)
        AppendCloneSuffix(*clone);
    // The ID is kept because the pointer may no longer be valid after waking.
    InstanceID cloneID = clone != nullptr ? clone->GetInstanceID() : 0;
    AwakeClones(table);
    // Awake code of the clones may destroy the clone itself.
    return Resolve(cloneID);
}

Object* CloneObjectWithoutAwake(Object& source, const Vector3f& position, const Quaternionf& rotation,
                                CloneRemapTable& table)
{
    // On a null result the table may still list other clones, so CloneObjectAtPose wakes the table
    // in either case.
    Object* clone = CloneObjectCore(source, table);
    if (clone == nullptr)
        return nullptr;
    AppendCloneSuffix(*clone);
    // Name and pose are set before any awake code runs, so that code already sees both.
    Place(*clone, position, rotation);
    return clone;
}

Object* CloneObjectAtPose(Object& source, const Vector3f& position, const Quaternionf& rotation)
{
    CloneRemapTable table;
    Object* clone = CloneObjectWithoutAwake(source, position, rotation, table);
    InstanceID cloneID = clone != nullptr ? clone->GetInstanceID() : 0;
    AwakeClones(table);
    return Resolve(cloneID);
}
