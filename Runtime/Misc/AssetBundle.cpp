/*
 * Holds the bundle's index: one templated Transfer carries its tables both ways, path lookups
 * return a range of assets, and the stream behind its files is reference counted here. Lookups
 * lower-case the path first, so only lower-case keys in m_Container can be found. Remapping
 * transfers pass the container through a separate function.
 */
#include "Runtime/Misc/AssetBundle.h"

#include "PlatformDependent/CommonWebPlugin/TavroWebStream.h"
#include "Runtime/Serialize/TransferFunctions.h"

IMPLEMENT_CLASS(AssetBundle, kAssetBundleClassID)
IMPLEMENT_OBJECT_SERIALIZE(AssetBundle)

std::string ToLowerAssetPath(const std::string& path)
{
    std::string lower(path);
    for (char& c : lower)
    {
        // Changes ASCII letters only: "Art/Hero.PNG" becomes "art/hero.png", while the bytes of
        // other UTF-8 letters stay as they are.
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return lower;
}

template<class TransferFunction>
void AssetInfo::Transfer(TransferFunction& transfer)
{
    TRANSFER(preloadIndex);
    TRANSFER(preloadSize);
    TRANSFER(asset);
}

template<class TransferFunction>
void AssetBundleScriptInfo::Transfer(TransferFunction& transfer)
{
    TRANSFER(className);
    TRANSFER(nameSpace);
    TRANSFER(assemblyName);
    TRANSFER(hash);
}

AssetBundle::AssetBundle(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_SourceStream(nullptr)
{
    SetHideFlags(kDontSave);
}

AssetBundle::~AssetBundle()
{
    SetSourceStream(nullptr);
}

void AssetBundle::SetSourceStream(TavroWebStream* stream)
{
    // Retained before the old stream is released, so setting the same stream again cannot drop its
    // last reference. Null just lets go of the current one.
    if (stream != nullptr)
        stream->Retain();
    if (m_SourceStream != nullptr)
        m_SourceStream->Release();
    m_SourceStream = stream;
}

AssetBundle::Range AssetBundle::GetPathRange(const std::string& path) const
{
    return m_Container.equal_range(ToLowerAssetPath(path));
}

template<class TransferFunction>
void AssetBundle::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    TRANSFER(m_PreloadTable);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        TransferContainerForRemap(m_Container, transfer);
    else
        TRANSFER(m_Container);
    TRANSFER(m_MainAsset);
    TRANSFER(m_ScriptCompatibility);
    TRANSFER(m_ClassCompatibility);
}
