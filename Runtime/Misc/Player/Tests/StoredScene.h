#pragma once

// A small scene as a level file stores it: game object and transform records
// with their references as (file, local ID) pairs, written with the
// serialized-file writer. Tests change any stored field before writing, which
// the engine's own objects would never let them do, and find each record's
// bytes in the written file.

#include <string>
#include <vector>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/TransferFunctions.h"

struct StoredReference
{
    DECLARE_SERIALIZE_NO_PPTR(StoredReference)
    StoredReference(SInt32 pathID = 0) : m_FileID(0), m_PathID(pathID) {}
    SInt32 m_FileID;
    SInt32 m_PathID;
};

template<class TransferFunction>
void StoredReference::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_FileID);
    TRANSFER(m_PathID);
}

struct StoredComponentEntry
{
    DECLARE_SERIALIZE_NO_PPTR(StoredComponentEntry)
    SInt32 first = kTransformClassID;
    StoredReference second;
};

template<class TransferFunction>
void StoredComponentEntry::Transfer(TransferFunction& transfer)
{
    TRANSFER(first);
    TRANSFER(second);
}

struct StoredGameObject
{
    DECLARE_SERIALIZE_NO_PPTR(StoredGameObject)
    SInt32 localID = 0;
    std::vector<StoredComponentEntry> m_Component;
    UInt32 m_Layer = 0;
    std::string m_Name;
    UInt16 m_Tag = 0;
    bool m_IsActive = true;
};

template<class TransferFunction>
void StoredGameObject::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Component);
    TRANSFER(m_Layer);
    TRANSFER(m_Name);
    TRANSFER(m_Tag);
    TRANSFER(m_IsActive);
}

struct StoredTransform
{
    DECLARE_SERIALIZE_NO_PPTR(StoredTransform)
    SInt32 localID = 0;
    StoredReference m_GameObject;
    Quaternionf m_LocalRotation = Quaternionf(0, 0, 0, 1);
    Vector3f m_LocalPosition = Vector3f(0, 0, 0);
    Vector3f m_LocalScale = Vector3f(1, 1, 1);
    std::vector<StoredReference> m_Children;
    StoredReference m_Father;
};

template<class TransferFunction>
void StoredTransform::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_GameObject);
    TRANSFER(m_LocalRotation);
    TRANSFER(m_LocalPosition);
    TRANSFER(m_LocalScale);
    TRANSFER(m_Children);
    TRANSFER(m_Father);
}

// A script behaviour without script data.
struct StoredBehaviour
{
    DECLARE_SERIALIZE_NO_PPTR(StoredBehaviour)
    SInt32 localID = 0;
    StoredReference m_GameObject;
    UInt8 m_Enabled = 1;
    StoredReference m_Script;
    std::string m_Name;
};

template<class TransferFunction>
void StoredBehaviour::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_GameObject);
    TRANSFER(m_Enabled);
    transfer.Align();
    TRANSFER(m_Script);
    TRANSFER(m_Name);
}

// Game object i has local ID 2i + 1 and its transform 2i + 2; behaviours,
// added last, come after them.
struct StoredScene
{
    std::vector<StoredGameObject> gameObjects;
    std::vector<StoredTransform> transforms;
    std::vector<StoredBehaviour> behaviours;
    // The files that references with m_FileID n name, the nth first.
    std::vector<std::string> externals;

    StoredGameObject& GameObjectNamed(const std::string& name)
    {
        for (StoredGameObject& go : gameObjects)
            if (go.m_Name == name)
                return go;
        return gameObjects.front();
    }
    StoredTransform& TransformOf(const std::string& name) { return transforms[size_t(GameObjectNamed(name).localID / 2)]; }
    static SInt32 TransformID(const StoredGameObject& go) { return go.localID + 1; }

    // A game object with its transform below the named father ("" for a
    // root), last in the father's list.
    void Add(const std::string& name, const std::string& father = std::string())
    {
        Add(name, father.empty() ? nullptr : &TransformOf(father));
    }
    // The same below the game object added last.
    void AddBelowLast(const std::string& name) { Add(name, &transforms.back()); }

    // A behaviour listed last by the named game object.
    StoredBehaviour& AddBehaviour(const std::string& gameObject, StoredReference script = StoredReference())
    {
        StoredGameObject& go = GameObjectNamed(gameObject);
        StoredBehaviour behaviour;
        behaviour.localID = SInt32(gameObjects.size() * 2 + behaviours.size()) + 1;
        behaviour.m_GameObject = StoredReference(go.localID);
        behaviour.m_Script = script;
        StoredComponentEntry entry;
        entry.first = kMonoBehaviourClassID;
        entry.second = StoredReference(behaviour.localID);
        go.m_Component.push_back(entry);
        behaviours.push_back(behaviour);
        return behaviours.back();
    }

private:
    void Add(const std::string& name, StoredTransform* father)
    {
        SInt32 localID = SInt32(gameObjects.size()) * 2 + 1;
        StoredGameObject go;
        go.localID = localID;
        go.m_Name = name;
        go.m_Component.resize(1);
        go.m_Component[0].second = StoredReference(localID + 1);
        StoredTransform transform;
        transform.localID = localID + 1;
        transform.m_GameObject = StoredReference(localID);
        transform.m_LocalPosition = Vector3f(float(gameObjects.size()), 0, 0);
        if (father != nullptr)
        {
            transform.m_Father = StoredReference(father->localID);
            father->m_Children.push_back(StoredReference(localID + 1));
        }
        gameObjects.push_back(go);
        transforms.push_back(transform);
    }

public:

    template<class Record>
    static std::vector<UInt8> RecordBytes(Record record)
    {
        std::vector<UInt8> bytes;
        MemoryCacheWriter cache(bytes);
        BinaryTransferWriter writer;
        writer.InitWrite(cache, 0);
        record.Transfer(writer);
        writer.CompleteWriting();
        return bytes;
    }

    std::vector<UInt8> Write() const
    {
        SerializedFileWriter writer;
        for (const std::string& path : externals)
        {
            FileIdentifier external;
            external.pathName = path;
            writer.AddExternalReference(external);
        }
        for (size_t i = 0; i < gameObjects.size(); i++)
        {
            writer.AddObject(gameObjects[i].localID, kGameObjectClassID, RecordBytes(gameObjects[i]));
            writer.AddObject(transforms[i].localID, kTransformClassID, RecordBytes(transforms[i]));
        }
        for (const StoredBehaviour& behaviour : behaviours)
            writer.AddObject(behaviour.localID, kMonoBehaviourClassID, RecordBytes(behaviour));
        std::vector<UInt8> file;
        writer.WriteToVector(file);
        return file;
    }
};

// Root
//   Child
//     Leaf
//   Sibling
inline StoredScene MakeStoredScene()
{
    StoredScene scene;
    scene.Add("Root");
    scene.Add("Child", "Root");
    scene.Add("Sibling", "Root");
    scene.Add("Leaf", "Child");
    return scene;
}
