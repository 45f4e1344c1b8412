#pragma once

// The built-in resources by class and name: the standard shaders, the
// default font and materials, the primitive meshes, the default skin and a
// few scripts. Each entry fixes the object's local ID in the built-in file,
// so the engine knows its instance ID before the file is read; the object
// is loaded on first request.

#include <string>
#include <vector>

#include "Runtime/BaseClasses/InstanceID.h"

class Object;

class BuiltinResourceManager
{
public:
    struct Entry
    {
        const char* name;
        ClassID classID;
        SInt32 localID;
        InstanceID instanceID;
    };

    void InitializeResources();
    InstanceID RegisterResource(SInt32 localID, const char* name, const char* className);
    Object* GetResource(ClassID classID, const std::string& name);
    bool IsReady() const { return m_Ready; }
    const std::vector<Entry>& GetEntries() const { return m_Entries; }
    const std::string& GetFilePath() const { return m_FilePath; }

private:
    const Entry* FindEntry(ClassID classID, const std::string& name) const;

    std::string m_FilePath;
    bool m_Ready = false;
    std::vector<Entry> m_Entries;
};

BuiltinResourceManager& GetBuiltinResourceManager();
// The local ID the table gives the resource of that name and class, or 0.
SInt32 FindBuiltinResourceLocalID(const std::string& name, const std::string& className);
void InitializeBuiltinResources();
