/*
 * Stores a procedural material's inputs and output texture references, and turns those references
 * into object pointers when the material wakes. Waking on the loading thread and waking elsewhere
 * both end in the same resolve step, which differs only in how it finds an object. A missing or
 * wrongly typed output is recorded in the flags and ends the pass. Per-renderer copies take their
 * fields from the source and then resolve their own pointers.
 */
#include "Runtime/Shaders/ProceduralMaterial.h"

#include "Runtime/Graphics/ProceduralTexture.h"
#include "Runtime/Graphics/SubstanceArchive.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

IMPLEMENT_CLASS(ProceduralMaterial, kProceduralMaterialClassID)
IMPLEMENT_OBJECT_SERIALIZE(ProceduralMaterial)

template<class TransferFunction>
void SubstanceValue::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(scalar[0], "scalar[0]");
    transfer.Transfer(scalar[1], "scalar[1]");
    transfer.Transfer(scalar[2], "scalar[2]");
    transfer.Transfer(scalar[3], "scalar[3]");
    transfer.Transfer(texture, "texture");
}

template<class TransferFunction>
void SubstanceEnumItem::Transfer(TransferFunction& transfer)
{
    transfer.TransferWithTypeString(value, "value", "int");
    transfer.Transfer(text, "text");
}

template<class TransferFunction>
void SubstanceInput::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "name");
    transfer.Transfer(group, "group");
    transfer.TransferWithTypeString(type, "type", "int");
    transfer.Transfer(value, "value");
    transfer.TransferWithTypeString(internalType, "internalType", "int");
    transfer.TransferWithTypeString(internalIndex, "internalIndex", "unsigned int");
    transfer.TransferWithTypeString(internalIdentifier, "internalIdentifier", "unsigned int");
    transfer.Transfer(minimum, "minimum");
    transfer.Transfer(maximum, "maximum");
    transfer.Transfer(step, "step");
    transfer.TransferWithTypeString(flags, "flags", "unsigned int");
    // Reading starts from an empty set, so identifiers held before the read cannot survive next to
    // the stored ones.
    if constexpr (TransferFunction::IsReading())
        alteredTexturesUID.clear();
    transfer.Transfer(alteredTexturesUID, "alteredTexturesUID");
    transfer.Transfer(enumValues, "enumValues");
    // Whatever was stored, bit 2 ends up clear and bit 3 set: stored flags of 5 become 1 and then
    // 9.
    if constexpr (TransferFunction::IsReading())
        flags = (flags & ~4U) | 8U;
}

ProceduralMaterial::ProceduralMaterial(MemLabelId label, ObjectCreationMode mode) : Material(label, mode) {}

ProceduralMaterial::~ProceduralMaterial() = default;

template<class TransferFunction>
void ProceduralMaterial::Transfer(TransferFunction& transfer)
{
    Material::Transfer(transfer);
    transfer.TransferWithTypeString(m_Width, "m_Width", "int");
    transfer.TransferWithTypeString(m_Height, "m_Height", "int");
    transfer.Transfer(m_Textures, "m_Textures");
    transfer.TransferWithTypeString(m_Flags, "m_Flags", "unsigned int");
    // The loaded bit describes a running object, so a stored one is dropped: 0x21 is read as 0x20.
    if constexpr (TransferFunction::IsReading())
        m_Flags &= ~UInt32(kProceduralFlagLoadedBit);
    transfer.TransferWithTypeString(m_LoadingBehavior, "m_LoadingBehavior", "int");
    transfer.Transfer(m_SubstancePackage, "m_SubstancePackage");
    transfer.Transfer(m_Inputs, "m_Inputs");
    transfer.TransferWithTypeString(m_AnimationUpdateRate, "m_AnimationUpdateRate", "int");
}

void ProceduralMaterial::OnAwake(int mode)
{
    Material::OnAwake(mode);
    // Objects woken on the loading thread resolved there already.
    if (!(mode & 2))
        ResolveOutputTextures(false);
}

void ProceduralMaterial::ThreadAwake()
{
    // Runs ahead of OnAwake for objects woken on the loading thread, which is why OnAwake skips
    // the resolve when bit 1 of its mode is set.
    ResolveOutputTextures(true);
}

// Fills the resolved list in step with the references, so index i means the same output in both.
// The first output that cannot be resolved sets the missing flag and stops the loop, leaving later
// outputs unvisited. A material with no outputs at all is flagged the same way.
void ProceduralMaterial::ResolveOutputTextures(bool loadingThread)
{
    if (m_Textures.empty())
    {
        m_Flags |= kProceduralFlagMissingTexture;
        return;
    }
    m_ResolvedTextures.resize(m_Textures.size(), nullptr);
    for (size_t i = 0; i < m_Textures.size(); ++i)
    {
        const InstanceID id = m_Textures[i].GetInstanceID();
        Object* object = nullptr;
        // The loading thread only looks among objects already in the ID map; the other path may
        // also load the object from its file, and skips the lookup for a zero reference.
        if (loadingThread)
            object = LookUpObjectInIDMapLocked(id);
        else if (id != 0)
        {
            object = LookUpObjectInIDMap(id);
            if (object == nullptr)
                object = LoadPersistentObject(id);
        }
        // An output reference to an object of another class (a damaged or
        // hand-edited file) is missing on either thread: keeping it would
        // list a non-procedural object as a procedural texture.
        if (object != nullptr && !object->IsDerivedFrom(kProceduralTextureClassID))
            object = nullptr;
        // The cast is unchecked and relies on the class test just above.
        m_ResolvedTextures[i] = static_cast<ProceduralTexture*>(object);
        if (object == nullptr)
        {
            // Zeroing the reference makes the loss lasting: a later resolve finds nothing here,
            // and a later save writes the empty reference.
            m_Textures[i].SetInstanceID(0);
            m_Flags |= kProceduralFlagMissingTexture;
            return;
        }
    }
}

// Makes a fresh object and fills it from the source. The resolved pointers are not copied but
// looked up again from the copied references, so the copy's missing flag and list reflect its own
// pass.
ProceduralMaterial* ProceduralMaterial::CreatePerRendererCopy(const ProceduralMaterial& source)
{
    ProceduralMaterial* copy = Object::Produce<ProceduralMaterial>();
    copy->Reset();
    // Mode 4 has bit 1 clear, so this wake already runs a resolve. The texture list is still empty
    // then, which sets the missing flag; the flags assignment further down replaces it, so that
    // assignment has to stay after this call.
    copy->OnAwake(4);
    copy->m_SubstancePackage = source.m_SubstancePackage;
    copy->m_Width = source.m_Width;
    copy->m_Height = source.m_Height;
    copy->m_Textures = source.m_Textures;
    copy->m_Inputs = source.m_Inputs;
    // The shared bit goes and both copy bits come in: source flags of 0x21 give 0x89. Other bits,
    // the missing flag among them, carry over from the source.
    copy->m_Flags = (source.m_Flags & ~UInt32(kProceduralFlagShared)) | kProceduralFlagClone |
                    kProceduralFlagCloneMarker;
    copy->m_LoadingBehavior = source.m_LoadingBehavior;
    copy->ResolveOutputTextures(false);
    return copy;
}

bool ProceduralMaterialIsSupported()
{
    return false;
}

void ProceduralMaterialStopRebuilds() {}
