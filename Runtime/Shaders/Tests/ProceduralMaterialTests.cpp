/*
 * Checks procedural textures and materials from waking to serialization. A texture uploads its
 * baked image when its parameters and bytes agree, or a 1x1 placeholder when they do not, and its
 * upload state stops a second upload. A material turns its list of texture references into
 * pointers, either in OnAwake or in ThreadAwake, and flags itself when one is missing. The tests
 * read uploads from the recording device's log and compare written objects with bytes built by
 * hand. The last test ties both types together through the unused-asset collection.
 */
#include "Runtime/Graphics/Tests/TextureTestSupport.h"

#include <cstring>

#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/Shaders/ProceduralMaterial.h"
#include "Runtime/Shaders/ShadersClassRegistration.h"
#include "Runtime/Graphics/ProceduralTexture.h"
#include "Runtime/Graphics/SubstanceArchive.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/Tests/SerializeTestUtilities.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

namespace
{
// Adds the shader classes to the texture fixture, since these tests need materials as well as
// textures. The recording device, m_Device, comes from the base.
class ProceduralTest : public TextureFixture
{
protected:
    void RegisterMoreClasses() override { RegisterShadersClasses(); }
    // Resets the new texture so that it starts from its defaults. Tests then set the baked
    // parameters and bytes before calling OnAwake.
    ProceduralTexture* MakeProceduralTexture()
    {
        ProceduralTexture* texture = Object::Produce<ProceduralTexture>();
        texture->Reset();
        return texture;
    }
};

// Offset of "Format" in a ProceduralTexture with an empty name: name 4,
// material reference 8, UID 8, Type 4, AlphaSource 4.
const size_t kFormatOffset = 28;
} // namespace

TEST_F(ProceduralTest, WithoutBakedDataTheTextureGetsOneBluePlaceholder)
{
    ProceduralTexture* texture = MakeProceduralTexture();
    // Zero width and height are what a texture without baked data reports, yet it already claims
    // to have mip levels.
    EXPECT_EQ(texture->GetDataWidth(), 0);
    EXPECT_EQ(texture->GetDataHeight(), 0);
    EXPECT_TRUE(texture->HasMipMap());
    // Clears the log so that the counts below cover what OnAwake does and nothing from the setup.
    m_Device->log.clear();
    texture->OnAwake(1);
    // The texture ID is part of the text looked for, so an upload to some other texture would not
    // satisfy the count.
    EXPECT_EQ(m_Device->Count(FormatToString("UploadImage2D(%d, 1x1, format 5, mips 1, flags 1, skip 0,",
                                             texture->GetTextureID())),
              1);
    EXPECT_EQ(texture->GetUploadState(), kProceduralPlaceholderUploaded);
    // Waking again must not upload again: the state already records the placeholder, and the total
    // stays at one.
    texture->OnAwake(1);
    EXPECT_EQ(m_Device->Count("UploadImage2D"), 1);
}

TEST_F(ProceduralTest, ABakedImageUploadsOnceAndIsThenDropped)
{
    ProceduralTexture* texture = MakeProceduralTexture();
    // The order is width, height, mip levels, format.
    texture->GetBakedParameters() = {2, 2, 2, kTexFormatRGBA32};
    // Exactly the size of both levels at four bytes a pixel: 2x2 takes 16 bytes and 1x1 takes 4,
    // which makes 20.
    texture->GetBakedData().assign(20, 0x7F);
    m_Device->log.clear();
    texture->OnAwake(1);
    EXPECT_EQ(m_Device->Count(FormatToString("UploadImage2D(%d, 2x2, format 4, mips 2, flags 1, skip 0,",
                                             texture->GetTextureID())),
              1);
    EXPECT_EQ(m_Device->Count(FormatToString("SetTextureParams(%d, 1, 0, 1, 1)", texture->GetTextureID())), 1);
    EXPECT_EQ(texture->GetUploadState(), kProceduralBakedImageUploaded);
    // The bytes are freed once the device has them, so from here on the upload state is the sole
    // record that an image was there.
    EXPECT_TRUE(texture->GetBakedData().empty());
    // With the bytes gone, the texture looks like one that was never baked. The state has to keep
    // this second call from replacing the image with the placeholder.
    texture->OnAwake(1);
    EXPECT_EQ(m_Device->Count("UploadImage2D"), 1);
}

TEST_F(ProceduralTest, ABakedImageThatDoesNotMatchItsParametersGetsThePlaceholder)
{
    // Each case breaks one rule. A 4x4 image at four bytes a pixel needs 64 bytes, so 63 is one
    // short. It has three levels, 4, 2 and 1, so five are too many even with 4096 bytes at hand.
    struct Case
    {
        TextureParameters parameters;
        size_t bytes;
        const char* why;
    } cases[] = {
        {{2, 2, 1, 99}, 64, "invalid format"},
        {{4, 4, 1, kTexFormatRGBA32}, 63, "too few bytes"},
        {{4, 4, 5, kTexFormatRGBA32}, 4096, "more mip levels than the size has"},
        {{-4, 4, 1, kTexFormatRGBA32}, 64, "negative width"},
    };
    for (const Case& c : cases)
    {
        ProceduralTexture* texture = MakeProceduralTexture();
        texture->GetBakedParameters() = c.parameters;
        texture->GetBakedData().assign(c.bytes, 0);
        // Made anew for each case, so a message from an earlier case cannot satisfy the check.
        ConsoleCapture console;
        m_Device->log.clear();
        texture->OnAwake(1);
        EXPECT_TRUE(console.Contains("baked image of")) << c.why;
        EXPECT_EQ(m_Device->Count(FormatToString("UploadImage2D(%d, 1x1, format 5", texture->GetTextureID())), 1)
            << c.why;
        // Counts uploads to any texture: the placeholder must be the only one, with no attempt at
        // the mismatched image before it.
        EXPECT_EQ(m_Device->Count("UploadImage2D"), 1) << c.why;
    }
}

TEST_F(ProceduralTest, TextureSerializedFormAndFormatClamping)
{
    ProceduralTexture* texture = MakeProceduralTexture();
    texture->GetBakedParameters() = {1, 1, 1, kTexFormatAlpha8};
    texture->GetBakedData().assign(1, 0xAB);
    // An out-of-range format, chosen to show when the clamping takes place.
    texture->SetFormat(7);
    std::vector<UInt8> bytes;
    ASSERT_TRUE(WriteObjectToVector(*texture, bytes));
    // The single baked byte is followed by three zeros, because the array is padded to four bytes
    // before the next field.
    const std::vector<UInt8> expected = ByteBuilder()
                                            .U32(0)                       // m_Name
                                            .U32(0).U32(0)                // m_SubstanceMaterial
                                            .U32(0).U32(0)                // m_SubstanceTextureUID
                                            .U32(0).U32(0)                // Type, AlphaSource
                                            .U32(7)                       // Format as held before the write
                                            .U32(1).U32(1).U32(0).U32(0)  // sampler settings
                                            .U32(1).U8(0xAB).U8(0).U8(0).U8(0) // m_BakedData, aligned
                                            .U32(1).U32(1).U32(1).U32(1)  // m_BakedParameters
                                            .U32(0).U32(0)                // lightmap format, colour space
                                            .bytes;
    EXPECT_EQ(bytes, expected);
    // The bytes hold 7 but the object now holds 0, so the clamp runs after the field is
    // transferred, and on writing too.
    EXPECT_EQ(texture->GetFormat(), 0);

    // Out-of-range values on either side, 7 and -1, read back as 0, while 1 is valid and survives.
    for (int32_t stored : {7, -1, 1})
    {
        std::vector<UInt8> patched = bytes;
        // Overwrites just the four format bytes. The offset holds because this texture's name is
        // empty; a longer name would shift the field.
        memcpy(patched.data() + kFormatOffset, &stored, 4);
        ProceduralTexture* read = MakeProceduralTexture();
        ASSERT_TRUE(ReadObjectFromVector(*read, patched));
        EXPECT_EQ(read->GetFormat(), stored == 1 ? 1 : 0) << stored;
        // The baked byte lies after the format, so finding it shows that clamping did not disturb
        // the rest of the read.
        EXPECT_EQ(read->GetBakedData().size(), 1u);
    }

    // Looks for type and field names in the printed tree, without fixing their order or nesting.
    TypeTree tree;
    GenerateTypeTree(*texture, tree);
    const std::string text = TypeTreeToString(tree);
    for (const char* field : {"PPtr<ProceduralMaterial>", "m_SubstanceTextureUID", "UInt64", "AlphaSource",
                              "m_BakedData", "TextureParameters", "textureFormat", "m_ColorSpace"})
        EXPECT_NE(text.find(field), std::string::npos) << field << "\n" << text;
}

TEST_F(ProceduralTest, MaterialsResolveTheirOutputsUpToTheFirstMissingOne)
{
    ProceduralMaterial* empty = Object::Produce<ProceduralMaterial>();
    empty->Reset();
    empty->OnAwake(1);
    // A material with no outputs at all counts as missing one, so the flag is set here too.
    EXPECT_EQ(empty->GetFlags() & kProceduralFlagMissingTexture, uint32_t(kProceduralFlagMissingTexture));

    ProceduralTexture* first = MakeProceduralTexture();
    ProceduralTexture* gone = MakeProceduralTexture();
    ProceduralTexture* third = MakeProceduralTexture();
    // The ID is taken while the texture still exists. After the destruction it serves as a
    // reference that leads nowhere.
    const InstanceID goneID = gone->GetInstanceID();
    Object::DestroyAndFree(gone);
    ProceduralMaterial* material = Object::Produce<ProceduralMaterial>();
    material->Reset();
    material->GetTextures() = {PPtr<ProceduralTexture>(first), PPtr<ProceduralTexture>(goneID),
                               PPtr<ProceduralTexture>(third)};
    material->OnAwake(1);
    // The resolved list keeps one slot for each reference, so indices match between both lists
    // even when resolving stops early.
    ASSERT_EQ(material->GetResolvedTextures().size(), 3u);
    EXPECT_EQ(material->GetResolvedTextures()[0], first);
    EXPECT_EQ(material->GetResolvedTextures()[1], nullptr);
    // The third texture exists, but resolving ended at the missing second one, so its slot stays
    // null.
    EXPECT_EQ(material->GetResolvedTextures()[2], nullptr);
    // The reference that failed is set to zero. The one after it was never tried and keeps its ID.
    EXPECT_EQ(material->GetTextures()[1].GetInstanceID(), 0);
    EXPECT_EQ(material->GetTextures()[2].GetInstanceID(), third->GetInstanceID());
    EXPECT_NE(material->GetFlags() & kProceduralFlagMissingTexture, 0u);

    // An output that is not a procedural texture counts as missing on the
    // main thread as on the loading thread.
    for (bool loadingThread : {false, true})
    {
        ProceduralMaterial* wrong = Object::Produce<ProceduralMaterial>();
        wrong->Reset();
        // The second reference names a live object of the wrong type, a material, so the ID is
        // found but the type does not fit.
        wrong->GetTextures() = {PPtr<ProceduralTexture>(first), PPtr<ProceduralTexture>(empty->GetInstanceID())};
        if (loadingThread)
            wrong->ThreadAwake();
        else
            wrong->OnAwake(1);
        ASSERT_EQ(wrong->GetResolvedTextures().size(), 2u);
        EXPECT_EQ(wrong->GetResolvedTextures()[1], nullptr) << loadingThread;
        EXPECT_EQ(wrong->GetTextures()[1].GetInstanceID(), 0) << loadingThread;
        EXPECT_NE(wrong->GetFlags() & kProceduralFlagMissingTexture, 0u) << loadingThread;
    }

    // Objects woken after a loading-thread pass do not resolve again.
    ProceduralMaterial* threaded = Object::Produce<ProceduralMaterial>();
    threaded->GetTextures() = {PPtr<ProceduralTexture>(first)};
    // No resolving has happened for this object yet, so the list stays empty and shows that this
    // mode leaves the work to ThreadAwake.
    threaded->OnAwake(3);
    EXPECT_TRUE(threaded->GetResolvedTextures().empty());
    // Resolves the same reference that OnAwake(3) left alone.
    threaded->ThreadAwake();
    ASSERT_EQ(threaded->GetResolvedTextures().size(), 1u);
    EXPECT_EQ(threaded->GetResolvedTextures()[0], first);
}

TEST_F(ProceduralTest, PerRendererCopiesShareTexturesAndMarkTheirFlags)
{
    ProceduralTexture* output = MakeProceduralTexture();
    ProceduralMaterial* source = Object::Produce<ProceduralMaterial>();
    source->Reset();
    source->GetTextures() = {PPtr<ProceduralTexture>(output)};
    // Becomes 0x8F in the copy: the low four bits are kept, 0x20 is dropped and 0x80 is added.
    source->SetFlags(0x2F);
    SubstanceInput input;
    input.name = "roughness";
    input.enumValues.push_back({3, "three"});
    input.alteredTexturesUID = {5, 2};
    source->GetInputs().push_back(input);
    ProceduralMaterial* copy = ProceduralMaterial::CreatePerRendererCopy(*source);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetFlags(), 0x8Fu);
    // The copy comes back with its outputs resolved; the test wakes neither it nor the source.
    ASSERT_EQ(copy->GetResolvedTextures().size(), 1u);
    // The same texture object, not a duplicate, so both materials share one output.
    EXPECT_EQ(copy->GetResolvedTextures()[0], output);
    ASSERT_EQ(copy->GetInputs().size(), 1u);
    // The inputs are copied along with their nested lists, here the enum entry pushed above.
    EXPECT_EQ(copy->GetInputs()[0].enumValues[0].text, "three");
    EXPECT_EQ(copy->GetAnimationUpdateRate(), 42);
    // The copy above is made even though support is reported as absent.
    EXPECT_FALSE(ProceduralMaterialIsSupported());
}

TEST_F(ProceduralTest, MaterialAndArchiveSerializedForms)
{
    ProceduralMaterial* material = Object::Produce<ProceduralMaterial>();
    material->Reset();
    material->SetFlags(3);
    SubstanceInput input;
    // A new input starts with flags 8 and type 1. The type is left alone and appears as 1 in the
    // expected bytes.
    EXPECT_EQ(input.flags, 8u);
    EXPECT_EQ(input.type, 1);
    input.flags = 4;
    // Given out of order on purpose: the set is written ascending, as 1 and then 9.
    input.alteredTexturesUID = {9, 1};
    material->GetInputs().push_back(input);
    std::vector<UInt8> bytes;
    ASSERT_TRUE(WriteObjectToVector(*material, bytes));
    // An input's default range spans all finite floats: 0xFF7FFFFF and 0x7F7FFFFF are the bit
    // patterns of the lowest and the highest.
    std::vector<UInt8> expected = ByteBuilder()
                                      .U32(0)                 // m_Name
                                      .U32(0).U32(0)          // m_Shader
                                      .U32(0).U32(0).U32(0)   // three empty property maps
                                      .U32(9).U32(9)          // m_Width, m_Height
                                      .U32(0)                 // m_Textures
                                      .U32(3).U32(1)          // m_Flags, m_LoadingBehavior
                                      .U32(0).U32(0)          // m_SubstancePackage
                                      .U32(1)                 // one input
                                      .U32(0).U32(0).U32(1)   // name, group, type
                                      .U32(0).U32(0).U32(0).U32(0).U32(0).U32(0) // value
                                      .U32(0).U32(0).U32(0)   // internal type, index, identifier
                                      .U32(0xFF7FFFFF).U32(0x7F7FFFFF).U32(0) // minimum, maximum, step
                                      .U32(4)                 // flags
                                      .U32(2).U32(1).U32(9)   // the set, ascending
                                      .U32(0)                 // enumValues
                                      .U32(42)                // m_AnimationUpdateRate
                                      .bytes;
    EXPECT_EQ(bytes, expected);
    ProceduralMaterial* read = Object::Produce<ProceduralMaterial>();
    ASSERT_TRUE(ReadObjectFromVector(*read, bytes));
    // The bytes hold 3 and the object reads back 2: reading drops the lowest bit, so a round trip
    // does not return the same flags.
    EXPECT_EQ(read->GetFlags(), 2u);
    ASSERT_EQ(read->GetInputs().size(), 1u);
    // Input flags change on reading as well: the stored 4 comes back as 8.
    EXPECT_EQ(read->GetInputs()[0].flags, 8u);
    EXPECT_EQ(read->GetInputs()[0].alteredTexturesUID.size(), 2u);

    TypeTree tree;
    GenerateTypeTree(*material, tree);
    const std::string text = TypeTreeToString(tree);
    for (const char* field : {"PPtr<Shader>", "TavroPropertySheet", "m_TexEnvs", "PPtr<ProceduralTexture>",
                              "PPtr<SubstanceArchive>", "SubstanceInput", "SubstanceValue", "scalar[3]",
                              "PPtr<Texture2D>", "alteredTexturesUID", "SubstanceEnumItem", "m_AnimationUpdateRate"})
        EXPECT_NE(text.find(field), std::string::npos) << field << "\n" << text;

    SubstanceArchive* archive = Object::Produce<SubstanceArchive>();
    archive->GetPackageData() = {1, 2, 3, 4, 5};
    std::vector<UInt8> archiveBytes;
    ASSERT_TRUE(WriteObjectToVector(*archive, archiveBytes));
    // An empty name, the count 5, the five bytes, then three zeros that round the data up to
    // eight.
    EXPECT_EQ(archiveBytes, ByteBuilder().U32(0).U32(5).U8(1).U8(2).U8(3).U8(4).U8(5).Zeros(3).bytes);
    SubstanceArchive* readArchive = Object::Produce<SubstanceArchive>();
    ASSERT_TRUE(ReadObjectFromVector(*readArchive, archiveBytes));
    EXPECT_EQ(readArchive->GetPackageData(), archive->GetPackageData());
}

// Textures name nothing they need, so the unused-asset collection does not
// follow their references; a procedural texture names the material that
// outputs it, which stays while the texture is in use and goes with it.
TEST_F(ProceduralTest, TheUnusedAssetCollectionKeepsTheMaterialOfAProceduralTextureInUse)
{
    ProceduralMaterial* material = Object::Produce<ProceduralMaterial>();
    material->Reset();
    // Both objects are marked persistent, so the collection treats them as assets that it may
    // unload.
    material->SetIsPersistent(true);
    ProceduralTexture* texture = MakeProceduralTexture();
    texture->SetIsPersistent(true);
    // The sole link between the two runs from texture to material, so the material can survive
    // only if the collection follows it.
    texture->GetSubstanceMaterial() = PPtr<ProceduralMaterial>(material);
    // The IDs are saved now because the pointers may dangle after a collection. The checks
    // therefore look the IDs up in the map.
    const InstanceID materialID = material->GetInstanceID(), textureID = texture->GetInstanceID();
    // This flag is what keeps the texture in use during the first collection.
    texture->SetHideFlags(kDontSave);
    {
        ConsoleCapture console;
        GarbageCollectSharedAssets(true);
    }
    EXPECT_NE(nullptr, LookUpObjectInIDMap(materialID));
    // Nothing holds the texture any longer, so the second collection takes it and, with it, the
    // material that it kept alive.
    texture->SetHideFlags(0);
    {
        ConsoleCapture console;
        GarbageCollectSharedAssets(true);
    }
    EXPECT_EQ(nullptr, LookUpObjectInIDMap(textureID));
    EXPECT_EQ(nullptr, LookUpObjectInIDMap(materialID));
}
