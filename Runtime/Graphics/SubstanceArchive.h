#pragma once

// The package of a procedural material's generator: an opaque block of
// bytes, stored and copied, never interpreted (this system has no
// generator).

#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"

class SubstanceArchive : public NamedObject
{
    REGISTER_DERIVED_CLASS(SubstanceArchive, NamedObject)
    DECLARE_OBJECT_SERIALIZE(SubstanceArchive)
public:
    SubstanceArchive(MemLabelId label, ObjectCreationMode mode);
    ~SubstanceArchive() override;

    static void InitializeClass() {}
    static void CleanupClass() {}

    std::vector<UInt8>& GetPackageData() { return m_PackageData; }

private:
    std::vector<UInt8> m_PackageData;
};
