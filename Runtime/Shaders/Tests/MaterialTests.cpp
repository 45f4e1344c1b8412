/*
 * Checks how a material keeps two sets of property values in step: the saved maps, which are
 * serialized, and the property sheet built from them and the shader. The fixture installs a
 * recording device, newly registered classes and a script mapper before each test and undoes this
 * afterwards. The tests drive setters, instancing, copying and the binary transfer, then compare
 * both sets. BuildProperties makes the sheet afresh from the saved maps, so a value that reached
 * the sheet alone is lost there. Serialized input is laid out by hand, which pins the exact byte
 * order.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

#include "External/lumerka/Library/PropertySheet.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Geometry/ModuleInterfaces.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/Recording/GfxDeviceRecording.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShadersClassRegistration.h"
#include "Runtime/Shaders/Tests/SerializedBytes.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

namespace
{
// Later tests count on this shape: two entries saved as colours, one float, one texture, two
// passes, and a queue name that resolves to 3000.
const char kPropsShader[] =
    "Shader \"Test/Props\" { Properties { _Color (\"Main\", Color) = (1,1,1,1) _Vec (\"V\", Vector) = (0,0,0,0) "
    "_Glossy (\"G\", Float) = 0.5 _MainTex (\"Base\", 2D) = \"white\" {} } "
    "SubShader { Tags { \"Queue\" = \"Transparent\" \"RenderType\" = \"Opaque\" } Pass { } Pass { } } }";

// A failed write is a non-fatal expectation, so the caller still gets back the bytes produced so
// far.
std::vector<UInt8> Write(Object& object)
{
    std::vector<UInt8> bytes;
    MemoryCacheWriter writer(bytes);
    BinaryTransferWriter transfer;
    transfer.InitWrite(writer, 0);
    object.TransferWrite(transfer);
    EXPECT_TRUE(transfer.CompleteWriting());
    return bytes;
}

// Reports failure through the result alone, so a caller has to check it before trusting the
// object's values.
bool Read(Object& object, const std::vector<UInt8>& bytes)
{
    MemoryCacheReader reader(bytes);
    BinaryTransferReader transfer;
    transfer.InitRead(reader, 0, bytes.size(), 0);
    object.TransferRead(transfer);
    return !transfer.HasFailed();
}

class MaterialTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The capabilities are a global that the next line overwrites, so they are copied first
        // and handed back in TearDown.
        m_SavedCaps = DeviceCaps;
        DeviceCaps.maxTexUnits = DeviceCaps.maxTexCoords = 8;
        device.SetRenderer(kGfxRendererOpenGLES20);
        SetGfxDevice(&device);
        // Order matters here: old classes go, the shader classes are registered, then all are
        // initialised. Produce needs the finished registry, so the mapper is made after that.
        Object::CleanupAllClasses();
        RegisterShadersClasses();
        Object::InitializeAllClasses();
        InitializeManagerContextClassIDs();
        mapper = Object::Produce<ScriptMapper>();
        SetContextManager(ManagerContext::kScriptMapper, mapper);
        SetActiveColorSpace(0);
    }
    void TearDown() override
    {
        // Undoes SetUp. The manager slot is emptied before the mapper is freed, so the context
        // never holds a dangling pointer, and the mapper is freed while its class is still
        // registered.
        SetActiveColorSpace(kActiveColorSpaceUndecided);
        SetContextManager(ManagerContext::kScriptMapper, nullptr);
        Object::DestroyAndFree(mapper);
        Object::CleanupAllClasses();
        SetGfxDevice(nullptr);
        DeviceCaps = m_SavedCaps;
    }

    // Each call produces a separate shader, and the fixture keeps no pointer to it.
    Shader* MakeShader(const char* text = kPropsShader)
    {
        Shader* shader = Object::Produce<Shader>();
        shader->Reset();
        shader->SetScript(text);
        return shader;
    }

    // Held by value, so the pointer given to SetGfxDevice in SetUp stays valid until TearDown
    // replaces it with null.
    GfxDeviceRecording device;
    ScriptMapper* mapper = nullptr;

private:
    GfxDeviceCaps m_SavedCaps;
};

// Names are numbered again after the shader library shuts down (every
// fixture's tear-down), so each test looks them up itself.
FastPropertyName Prop(const char* name)
{
    return FastPropertyName(name);
}
} // namespace

TEST_F(MaterialTest, TheQueueFollowsTheShaderUntilAScriptPinsIt)
{
    Material* material = Object::Produce<Material>();
    // With no shader assigned yet, the raw queue is already 2000.
    EXPECT_EQ(material->GetRawRenderQueue(), 2000);
    material->SetShader(MakeShader());
    EXPECT_EQ(material->GetRenderQueue(), 3000);
    material->SetCustomRenderQueue(2500);
    // The top bit marks a queue pinned by script: 2500 is stored as 0x800009C4. GetRenderQueue
    // strips the mark, as the last expectation shows. The cast to unsigned keeps the comparison
    // from running into the sign bit.
    EXPECT_EQ(UInt32(material->GetRawRenderQueue()), 2500u | 0x80000000u);
    // This shader names no queue. Neither the switch to it nor the rebuild of the sheet may
    // displace the pinned 2500.
    material->SetShader(MakeShader("Shader \"Plain\" { SubShader { Pass { } } }"));
    material->BuildProperties();
    EXPECT_EQ(material->GetRenderQueue(), 2500);
}

TEST_F(MaterialTest, AShaderGivesItsDefaultsToTheSavedPropertiesExceptTextureCompanions)
{
    // The material is named after the shader, and the defaults are in the saved maps without a
    // setter having been called.
    Material* material = Material::CreateFromShader(MakeShader(), 0);
    EXPECT_STREQ(material->GetName(), "Test/Props");
    const TavroPropertySheet& saved = material->GetSavedProperties();
    EXPECT_EQ(saved.m_TexEnvs.size(), 1u);
    EXPECT_EQ(saved.m_Floats.size(), 1u);
    // _Color and _Vec; never _MainTex_ST or _MainTex_TexelSize.
    EXPECT_EQ(saved.m_Colors.size(), 2u);
    EXPECT_FLOAT_EQ(material->GetFloat(Prop("_Glossy")), 0.5F);
    EXPECT_EQ(material->GetPassCount(), 2);
    // The last argument is the fallback, returned when the tag is absent, as for "Missing" below.
    EXPECT_EQ(material->GetTag("RenderType", false, "none"), "Opaque");
    EXPECT_EQ(material->GetTag("Missing", false, "none"), "none");
}

TEST_F(MaterialTest, InLinearSpaceColoursAreConvertedInTheSheetOnly)
{
    SetActiveColorSpace(1);
    Material* material = Material::CreateFromShader(MakeShader(), 0);
    material->SetColor(Prop("_Color"), ColorRGBAf(0.5F, 0.5F, 0.5F, 0.5F));
    // The sheet is looked up by the name's index, whereas the saved maps take the name itself.
    const Vector4f* sheet = material->GetProperties().FindVector(Prop("_Color").index);
    ASSERT_NE(sheet, nullptr);
    // The sRGB curve gives ((0.5 + 0.055) / 1.055)^2.4, about 0.214. Alpha is not a colour
    // component, so w stays 0.5.
    EXPECT_NEAR(sheet->x, 0.214F, 0.001F);
    EXPECT_FLOAT_EQ(sheet->w, 0.5F);
    // The saved map keeps the value as it was set. Were the converted one stored, each rebuild
    // would darken the colour again.
    EXPECT_FLOAT_EQ(material->GetSavedProperties().FindColor(Prop("_Color"))->r, 0.5F);
    // GetColor converts the sheet's value back, and the round trip costs some precision, hence the
    // tolerance.
    EXPECT_NEAR(material->GetColor(Prop("_Color")).r, 0.5F, 0.0005F);

    // _Vec is declared as a Vector, so it goes into the sheet unconverted even when set through
    // SetColor.
    material->SetColor(Prop("_Vec"), ColorRGBAf(0.5F, 0.5F, 0.5F, 0.5F));
    EXPECT_FLOAT_EQ(material->GetProperties().FindVector(Prop("_Vec").index)->x, 0.5F);
    // Above 1 the conversion is a plain power: 2^2.4 is about 5.28, where the sRGB formula would
    // give about 4.95.
    material->SetColorComponent(Prop("_Color"), 0, 2.0F);
    EXPECT_FLOAT_EQ(material->GetProperties().FindVector(Prop("_Color").index)->x, std::pow(2.0F, 2.4F));
}

TEST_F(MaterialTest, SettersWriteTheSavedEntryOnlyWhenItExists)
{
    Material* material = Material::CreateFromShader(MakeShader(), 0);
    const FastPropertyName other("_NotDeclared");
    // The shader does not declare this name, so there is no saved entry to update and the value
    // lands in the sheet alone.
    material->SetFloat(other, 4.0F);
    EXPECT_FLOAT_EQ(material->GetFloat(other), 4.0F);
    EXPECT_EQ(material->GetSavedProperties().FindFloat(other), nullptr);
    // The rebuild starts from the saved maps, so the 4.0 disappears and the getter falls back to
    // 0.
    material->BuildProperties();
    EXPECT_FLOAT_EQ(material->GetFloat(other), 0.0F);

    // _Glossy got a saved entry from the shader's default, so the same steps preserve this value.
    material->SetFloat(Prop("_Glossy"), 0.75F);
    material->BuildProperties();
    EXPECT_FLOAT_EQ(material->GetFloat(Prop("_Glossy")), 0.75F);
}

TEST_F(MaterialTest, NeutralValuesForAbsentProperties)
{
    Material* material = Material::CreateFromShader(MakeShader(), 0);
    const FastPropertyName absent("_Absent");
    EXPECT_EQ(material->GetTexture(absent), nullptr);
    EXPECT_FLOAT_EQ(material->GetTextureScale(absent).x, 1.0F);
    EXPECT_FLOAT_EQ(material->GetTextureOffset(absent).y, 0.0F);
    const float four[4] = {1, 2, 3, 4};
    // Puts four floats under the name, too few for the sixteen of a matrix. GetMatrix has to
    // notice the size and answer with identity instead of reading past the block.
    material->GetProperties().SetFloatBlock(absent.index, 4, four);
    Matrix4x4f identity;
    identity.SetIdentity();
    EXPECT_EQ(memcmp(material->GetMatrix(absent).GetPtr(), identity.GetPtr(), sizeof(float) * 16), 0);
    // _MainTex has a saved entry, so the scale must arrive both in the sheet, read by the getter,
    // and in the saved map.
    material->SetTextureScale(Prop("_MainTex"), Vector2f(2.0F, 3.0F));
    EXPECT_FLOAT_EQ(material->GetTextureScale(Prop("_MainTex")).y, 3.0F);
    EXPECT_FLOAT_EQ(material->GetSavedProperties().FindTexEnv(Prop("_MainTex"))->m_Scale.x, 2.0F);
}

TEST_F(MaterialTest, InstancesForARendererAreMadeOnceAndNamedAfterTheSource)
{
    Material* shared = Material::CreateFromShader(MakeShader(), 0);
    shared->SetFloat(Prop("_Glossy"), 0.25F);
    Material* renderer = Object::Produce<Material>(); // any object stands for the renderer
    Material* instance = Material::InstantiateForRenderer(shared, renderer);
    ASSERT_NE(instance, shared);
    EXPECT_STREQ(instance->GetName(), "Test/Props (Instance)");
    // Ownership is recorded as the renderer's instance ID, which is how the repeated call below
    // can recognise its own instance.
    EXPECT_EQ(instance->GetInstanceOwner(), renderer->GetInstanceID());
    EXPECT_FLOAT_EQ(instance->GetFloat(Prop("_Glossy")), 0.25F);
    EXPECT_EQ(instance->GetShaderReference(), shared->GetShaderReference());
    // An instance that already belongs to this renderer is returned as it is. Otherwise repeated
    // access would pile up copies and "(Instance)" suffixes.
    EXPECT_EQ(Material::InstantiateForRenderer(instance, renderer), instance);
    // Without the built-in "Default-Diffuse.mat" a null material copies the default one.
    Material* fromNull = Material::InstantiateForRenderer(nullptr, renderer);
    EXPECT_NE(fromNull, nullptr);
}

TEST_F(MaterialTest, CopyingFromItselfKeepsTheValues)
{
    Material* material = Material::CreateFromShader(MakeShader(), 0);
    material->SetFloat(Prop("_Glossy"), 0.125F);
    // Source and target are the same maps here, so a copy that cleared the target first would lose
    // the 0.125.
    material->CopyPropertiesFromMaterial(*material);
    EXPECT_FLOAT_EQ(material->GetFloat(Prop("_Glossy")), 0.125F);
    EXPECT_FLOAT_EQ(*material->GetSavedProperties().FindFloat(Prop("_Glossy")), 0.125F);

    Material* other = Material::CreateFromShader(MakeShader(), 0);
    other->CopyPropertiesFromMaterial(*material);
    EXPECT_FLOAT_EQ(other->GetFloat(Prop("_Glossy")), 0.125F);
    // Copying transfers values, not the sheet: each material keeps its own, with itself as owner.
    EXPECT_NE(other->GetPropertiesIfBuilt(), material->GetPropertiesIfBuilt());
    EXPECT_EQ(other->GetPropertiesIfBuilt()->GetOwner(), other);
}

TEST_F(MaterialTest, ASheetThatOutlivesItsMaterialNoLongerNamesIt)
{
    Material* material = Material::CreateFromShader(MakeShader(), 0);
    Lumerka::PropertySheet* sheet = &material->GetProperties();
    // Without this extra reference the sheet could go away with the material, and the checks after
    // the destruction would touch freed memory.
    sheet->AddRef(); // a render-side holder
    EXPECT_EQ(sheet->GetOwner(), material);
    Object::DestroyAndFree(material);
    // The material clears the back pointer as it is destroyed. The call below then has to cope
    // with a null owner.
    EXPECT_EQ(sheet->GetOwner(), nullptr);
    sheet->MarkOwnerDirty(); // what a texture's UV-scale change does
    sheet->Release();
}

TEST_F(MaterialTest, TheSerializedFormIsNameShaderThenTheThreeMaps)
{
    Material* material = Material::CreateFromShader(MakeShader(), 0);
    material->SetName("M");
    // Empties two of the maps to keep the expected bytes short. The float map keeps its _Glossy
    // entry, so SetFloat below still reaches it.
    material->GetSavedProperties().m_TexEnvs.clear();
    material->GetSavedProperties().m_Colors.clear();
    material->SetFloat(Prop("_Glossy"), 0.5F);
    std::vector<UInt8> expected;
    PutString(expected, "M");
    PutInt(expected, material->GetShaderReference()); // instance ID outside a file
    PutInt(expected, 0);
    PutInt(expected, 0); // textures
    PutInt(expected, 1); // floats
    PutString(expected, "_Glossy");
    PutFloat(expected, 0.5F);
    PutInt(expected, 0); // colours
    EXPECT_EQ(Write(*material), expected);

    Material* read = Object::Produce<Material>();
    ASSERT_TRUE(Read(*read, expected));
    EXPECT_STREQ(read->GetName(), "M");
    EXPECT_FLOAT_EQ(*read->GetSavedProperties().FindFloat(Prop("_Glossy")), 0.5F);
}

TEST_F(MaterialTest, ANameReadTwiceKeepsItsFirstValue)
{
    // Laid out as name, a null shader reference of two ints, no textures, then two floats under
    // one name and no colours.
    std::vector<UInt8> bytes;
    PutString(bytes, "M");
    PutInt(bytes, 0);
    PutInt(bytes, 0);
    PutInt(bytes, 0);
    PutInt(bytes, 2);
    PutString(bytes, "_Twice");
    PutFloat(bytes, 1.0F);
    PutString(bytes, "_Twice");
    PutFloat(bytes, 2.0F);
    PutInt(bytes, 0);
    Material* read = Object::Produce<Material>();
    ASSERT_TRUE(Read(*read, bytes));
    // The second entry is still consumed, since the read succeeds, but its 2.0 does not replace
    // the 1.0.
    EXPECT_FLOAT_EQ(*read->GetSavedProperties().FindFloat(FastPropertyName("_Twice")), 1.0F);
}

TEST_F(MaterialTest, ATruncatedOrLyingFileLeavesNoHalfReadMaterial)
{
    struct Case
    {
        const char* what;
        SInt32 floatCount;
        SInt32 nameLength;
    };
    // The first case promises a million floats where one follows, with 7 as the true length of
    // "_Glossy". The second has a correct count but a name of 2^30 bytes.
    const Case cases[] = {{"count past the end", 1000000, 7}, {"name past the end", 1, 1 << 30}};
    for (const Case& c : cases)
    {
        std::vector<UInt8> bytes;
        PutString(bytes, "M");
        PutInt(bytes, 0);
        PutInt(bytes, 0);
        PutInt(bytes, 0);
        PutInt(bytes, c.floatCount);
        PutInt(bytes, c.nameLength);
        // Seven characters and one zero, which pads the name to a multiple of four bytes.
        bytes.insert(bytes.end(), {'_', 'G', 'l', 'o', 's', 's', 'y', 0});
        PutFloat(bytes, 1.0F);
        ConsoleCapture log;
        Material* read = Object::Produce<Material>();
        EXPECT_FALSE(Read(*read, bytes)) << c.what;
        // In the first case one whole entry, _Glossy = 1.0, could be read before the data runs
        // out. It must not remain in the material.
        EXPECT_TRUE(read->GetSavedProperties().m_Floats.empty()) << c.what;
        EXPECT_NE(log.Text().find("could not be read"), std::string::npos) << c.what;
    }
}

TEST_F(MaterialTest, AMaterialsQueueFollowsTheSubShaderEitherMaximumLevelOfDetailPicks)
{
    // Both subshaders carry a queue, so the queue tells which one was picked: 3000 for LOD 300,
    // 4000 for LOD 100.
    const char* text = "Shader \"Lod\" { SubShader { LOD 300 Tags { \"Queue\" = \"Transparent\" } Pass { } } "
                       "SubShader { LOD 100 Tags { \"Queue\" = \"Overlay\" } Pass { } } }";
    Shader* shader = MakeShader(text);
    Material* follows = Material::CreateFromShader(shader, 0);
    Material* pinned = Material::CreateFromShader(shader, 0);
    pinned->SetCustomRenderQueue(2500);
    EXPECT_EQ(follows->GetRenderQueue(), 3000);
    // A maximum of 150 rules out LOD 300 and leaves LOD 100. The existing material has to follow
    // without being touched, while the pinned one stays at 2500.
    Shader::SetGlobalMaximumLOD(150);
    EXPECT_EQ(follows->GetRenderQueue(), 4000);
    EXPECT_EQ(pinned->GetRenderQueue(), 2500);
    // The limit is set on the class, not on one shader, so it is lifted again before the shader's
    // own maximum is tried.
    Shader::SetGlobalMaximumLOD(INT_MAX);
    EXPECT_EQ(follows->GetRenderQueue(), 3000);
    shader->SetMaximumLOD(150);
    EXPECT_EQ(follows->GetRenderQueue(), 4000);
    EXPECT_EQ(pinned->GetRenderQueue(), 2500);
}
