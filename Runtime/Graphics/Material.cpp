/*
 * Reads and writes a material's shader reference and saved property values. Material::Transfer
 * hands the sheet to TavroPropertySheet::Transfer, which passes on three maps; their keys travel
 * as text through SavedPropertyName::Transfer. The same templates serve both directions, and
 * IsReading picks at compile time the steps that differ.
 */
#include "Runtime/Graphics/Material.h"

#include "Runtime/Graphics/Texture.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

IMPLEMENT_CLASS(Material, kMaterialClassID)
IMPLEMENT_OBJECT_SERIALIZE(Material)

template<class TransferFunction>
void SavedPropertyName::Transfer(TransferFunction& transfer)
{
    std::string text;
    // A name that is not valid is written as empty text.
    if constexpr (!TransferFunction::IsReading())
        text = name.IsValid() ? name.GetName() : "";
    transfer.Transfer(text, "name");
    if constexpr (TransferFunction::IsReading())
        name.InitByName(text.c_str());
}

template<class TransferFunction>
void TavroTexEnv::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Texture, "m_Texture");
    transfer.Transfer(m_Scale, "m_Scale");
    transfer.Transfer(m_Offset, "m_Offset");
}

template<class TransferFunction>
void TavroPropertySheet::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    if constexpr (TransferFunction::IsReading())
    {
        // Emptied first, so properties held before a read do not survive next to the loaded ones.
        m_TexEnvs.clear();
        m_Floats.clear();
        m_Colors.clear();
    }
    transfer.Transfer(m_TexEnvs, "m_TexEnvs");
    transfer.Transfer(m_Floats, "m_Floats");
    transfer.Transfer(m_Colors, "m_Colors");
}

Material::Material(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}

Material::~Material() = default;

void Material::Reset()
{
    Super::Reset();
    // Drops the saved values; m_Shader is not assigned here.
    m_SavedProperties = TavroPropertySheet();
}

template<class TransferFunction>
void Material::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    NamedObject::Transfer(transfer);
    transfer.TransferWithTypeString(m_Shader, "m_Shader", "PPtr<Shader>");
    transfer.Transfer(m_SavedProperties, "m_SavedProperties");
}
