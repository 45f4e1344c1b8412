/*
 * Exercises the property sheet, which stores floats, vectors, float blocks, buffers and texture
 * environments under property name indices. Setting a texture also fills companion vectors, _ST
 * for scale and offset and _TexelSize for the size, and a bound environment joins the texture's
 * user list so that later changes of the texture reach it. The binding and copy tests therefore
 * look at both ends: the vectors in the sheet and the user count of a fake texture. The fixture
 * holds the recording device and a started shader library around each test.
 */
#include <gtest/gtest.h>

#include "External/lumerka/Library/PropertySheet.h"
#include "External/lumerka/Library/Tests/LumerkaTestSupport.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Utilities/LogAssert.h"

using namespace Lumerka;

namespace
{
int Name(const char* name) { return FastPropertyName(name).index; }

// A failed ASSERT leaves just this helper; the calling test goes on, and the label tells which
// check it was.
void ExpectVector(const Vector4f* v, float x, float y, float z, float w, const char* what)
{
    ASSERT_NE(v, nullptr) << what;
    EXPECT_FLOAT_EQ(v->x, x) << what;
    EXPECT_FLOAT_EQ(v->y, y) << what;
    EXPECT_FLOAT_EQ(v->z, z) << what;
    EXPECT_FLOAT_EQ(v->w, w) << what;
}

// Captures the engine's error lines.
class ErrorCapture
{
public:
    ErrorCapture()
    {
        m_File = tmpfile();
        SetConsoleStream(m_File);
    }
    ~ErrorCapture()
    {
        // The console must let go of the file before it is closed, or the next log line would
        // write to a closed stream.
        SetConsoleStream(nullptr);
        fclose(m_File);
    }
    std::string Text()
    {
        // Written text has to be flushed and the position set back before the same stream can be
        // read; afterwards the position is at the end again, so further log lines append.
        fflush(m_File);
        std::string text;
        rewind(m_File);
        char buffer[512];
        size_t n;
        while ((n = fread(buffer, 1, sizeof(buffer), m_File)) > 0)
            text.append(buffer, n);
        return text;
    }

private:
    FILE* m_File;
};

class PropertySheetTest : public ::testing::Test
{
protected:
    // As a fixture member it outlives the locals of a test body, so sheets and textures go while
    // the library still runs.
    RecordingDeviceScope scope;
};
} // namespace

TEST_F(PropertySheetTest, ValuesAndTheirLookupsFromTheDevicesView)
{
    PropertySheet sheet;
    sheet.SetFloat(Name("_Shininess"), 0.25F);
    sheet.SetVectorComponents(Name("_Color"), 1, 2, 3, 4);
    sheet.SetVectorComponent(Name("_Partial"), 2, 5.0F);
    ExpectVector(sheet.FindVector(Name("_Partial")), 0, 0, 5, 0, "absent vector, one component");
    float f = 0;
    Vector4f v;
    EXPECT_TRUE(sheet.GetFloat(Name("_Shininess"), f));
    EXPECT_EQ(f, 0.25F);
    EXPECT_TRUE(sheet.GetVector(Name("_Shininess"), v)); // float uniforms read as vectors
    ExpectVector(&v, 0.25F, 0.25F, 0.25F, 0.25F, "float as vector");
    EXPECT_TRUE(sheet.GetFloat(Name("_Color"), f));
    // Read as a float, a vector gives its x.
    EXPECT_EQ(f, 1.0F);
    EXPECT_FALSE(sheet.GetVector(Name("_Missing"), v));
    sheet.SetBuffer(Name("_Buffer"), 7);
    EXPECT_EQ(sheet.FindBuffer(Name("_Buffer"), -1), 7);

    sheet.MarkColorProperty(Name("_OnlyColor"));
    EXPECT_TRUE(sheet.IsColorProperty(Name("_OnlyColor")));
    EXPECT_FALSE(sheet.HasProperty(Name("_OnlyColor"))); // a colour name alone is no property
    EXPECT_TRUE(sheet.HasProperty(Name("_Buffer")));
    EXPECT_TRUE(sheet.HasProperty(Name("_Shininess")));
}

TEST_F(PropertySheetTest, FloatBlocksMoveWhenTheyGrowAndStayWhenTheyShrink)
{
    PropertySheet sheet;
    const float four[4] = {1, 2, 3, 4};
    float sixteen[16];
    for (int i = 0; i < 16; ++i)
        sixteen[i] = float(10 + i);
    sheet.SetFloatBlock(Name("_Other"), 4, four);
    sheet.SetFloatBlock(Name("_Block"), 4, four);
    // Offsets count floats, not bytes: _Other takes 0 to 3.
    EXPECT_EQ(sheet.GetFloatBlocks().at(Name("_Block")).offset, 4);
    sheet.SetFloatBlock(Name("_Block"), 16, sixteen);
    EXPECT_EQ(sheet.GetFloatBlocks().at(Name("_Block")).offset, 8);
    // The grown block moves to the end, 8 + 16 = 24; its old four floats stay in the buffer as a
    // gap.
    EXPECT_EQ(sheet.GetValueBuffer().size(), 24u);
    sheet.SetFloatBlock(Name("_Block"), 2, four);
    EXPECT_EQ(sheet.GetFloatBlocks().at(Name("_Block")).offset, 8);
    int count = 0;
    const float* block = sheet.GetFloatBlock(Name("_Block"), count);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(block[1], 2.0F);
    Matrix4x4f m;
    EXPECT_FALSE(sheet.GetMatrix(Name("_Block"), m)); // two floats are no matrix
    sheet.SetFloatBlock(Name("_M"), 16, sixteen);
    EXPECT_TRUE(sheet.GetMatrix(Name("_M"), m));
    EXPECT_EQ(m[15], 25.0F);
    EXPECT_EQ(sheet.GetFloatBlock(Name("_NoBlock"), count), nullptr);
}

TEST_F(PropertySheetTest, TexturePropertiesMakeTheirCompanions)
{
    PropertySheet sheet;
    // Set before the texture property exists, to show that making the property does not reset it
    // to 1, 1, 0, 0.
    sheet.SetVectorComponents(Name("_Kept_ST"), 2, 2, 0.5F, 0.5F);
    sheet.GetOrCreateTextureProperty(Name("_MainTex"));
    sheet.GetOrCreateTextureProperty(Name("_Kept"));
    ExpectVector(sheet.FindVector(Name("_MainTex_ST")), 1, 1, 0, 0, "_MainTex_ST");
    ExpectVector(sheet.FindVector(Name("_MainTex_TexelSize")), 1, 1, 1, 1, "_MainTex_TexelSize");
    ExpectVector(sheet.FindVector(Name("_Kept_ST")), 2, 2, 0.5F, 0.5F, "an existing _ST stays");

    // A texture whose companion is a built-in vector points at the device's.
    const TextureProperty& white = sheet.GetOrCreateTextureProperty(Name("white"));
    int index = -1;
    ASSERT_TRUE(FindBuiltinVectorParam("white_TexelSize", index));
    // Address comparison: the property must refer to the device's own storage, not to a vector
    // with equal values.
    EXPECT_EQ(white.texelSize, &scope.device.GetBuiltinParamValues().GetWritableVector(index));
}

TEST_F(PropertySheetTest, BindingAndUnbindingSetTexelSizeAndScaleOffset)
{
    PropertySheet sheet;
    FakeTexture texture(21, 2, 64, 32);
    texture.SetUVScale(0.5F, 1.0F);
    sheet.SetTextureScale(Name("_MainTex"), 2, 3);
    sheet.SetTextureOffset(Name("_MainTex"), 0.25F, 0.5F);
    sheet.SetTexture(Name("_MainTex"), &texture);
    ExpectVector(sheet.FindVector(Name("_MainTex_TexelSize")), 1.0F / 64, 1.0F / 32, 64, 32, "bound");
    // x is 2 * 0.5 = 1 and y is 3 * 1 = 3; the offset is not scaled.
    ExpectVector(sheet.FindVector(Name("_MainTex_ST")), 1.0F, 3.0F, 0.25F, 0.5F, "uv scale times scale");
    TexEnv* env = sheet.GetTexEnv(Name("_MainTex"));
    ASSERT_NE(env, nullptr);
    EXPECT_EQ(env->GetTextureID(), 21);
    EXPECT_EQ(texture.GetTexEnvUsers().GetCount(), 1u);

    sheet.SetTexture(Name("_MainTex"), nullptr);
    ExpectVector(sheet.FindVector(Name("_MainTex_TexelSize")), 1, 1, 1, 1, "unbound");
    EXPECT_EQ(env->GetTextureID(), 0);
    // The environment no longer follows the old texture.
    EXPECT_EQ(texture.GetTexEnvUsers().GetCount(), 0u);
    // A change after unbinding must not arrive, so the scale reads 1 and neither 0.5 nor 0.25.
    texture.SetUVScale(0.25F, 0.25F);
    EXPECT_EQ(env->GetUVScaleX(), 1.0F);
}

TEST_F(PropertySheetTest, DimensionMismatchLogsBothLinesAndStillBinds)
{
    PropertySheet sheet;
    TextureProperty& property = sheet.GetOrCreateTextureProperty(Name("_Cube"));
    // Declared 4, a cubemap by the message below, while the texture reports 2.
    property.texEnv->SetDeclaredDimension(4);
    FakeTexture flat(22, 2, 8, 8);
    ErrorCapture capture;
    sheet.SetTexture(Name("_Cube"), &flat);
    const std::string text = capture.Text();
    EXPECT_NE(text.find("Error assigning 2D texture to cubemap texture property: Dimensions must match"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Error assigning 2D texture to cubemap texture property '_Cube': Dimensions must match"),
              std::string::npos)
        << text;
    EXPECT_EQ(property.texEnv->GetTextureID(), 22);

    // Takes over the console stream from the first capture, whose text would otherwise spoil the
    // check for silence.
    ErrorCapture quiet;
    sheet.SetTexture(Name("_Any"), &flat); // declared "any"
    EXPECT_EQ(quiet.Text(), "");
}

TEST_F(PropertySheetTest, PlacementAndScaleOffsetComponents)
{
    PropertySheet sheet;
    FakeTexture texture(23, 2, 4, 4);
    texture.SetUVScale(0.5F, 0.5F);
    sheet.SetTextureWithPlacement(Name("_Tex"), &texture, 2, 4, 0.1F, 0.2F, 0.5F, 0.5F, 0);
    // The placement's scale is multiplied by the texture's: 2 * 0.5 and 4 * 0.5.
    ExpectVector(sheet.FindVector(Name("_Tex_ST")), 1, 2, 0.1F, 0.2F, "with placement");
    sheet.SetTextureScaleOffsetComponent(Name("_Tex"), 1, 6);
    sheet.SetTextureScaleOffsetComponent(Name("_Tex"), 3, 0.7F);
    // Component 1 is a scale, 6 * 0.5 = 3; component 3 is an offset and goes in as given.
    ExpectVector(sheet.FindVector(Name("_Tex_ST")), 1, 3, 0.1F, 0.7F, "components");
    sheet.SetTextureRotation(Name("_Tex"), 45);
    ExpectVector(sheet.FindVector(Name("_Tex_ST")), 1, 3, 0.1F, 0.7F, "rotation leaves _ST");
    EXPECT_EQ(sheet.GetTexEnv(Name("_Tex"))->GetRotation(), 45.0F);
}

TEST_F(PropertySheetTest, CopiesOwnTheirEnvironmentsAndCompanions)
{
    // On the heap because Release on the last reference destroys the sheet.
    PropertySheet* source = new PropertySheet();
    FakeTexture texture(24, 2, 16, 16);
    source->SetTexture(Name("_MainTex"), &texture);
    source->SetTextureOffset(Name("_MainTex"), 0.5F, 0.25F);
    source->SetFloat(Name("_F"), 2.0F);
    source->MarkColorProperty(Name("_C"));
    PropertySheet* copy = new PropertySheet(*source);
    EXPECT_EQ(copy->GetRefCount(), 1);
    TexEnv* copied = copy->GetTexEnv(Name("_MainTex"));
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, source->GetTexEnv(Name("_MainTex")));
    EXPECT_EQ(copied->GetOwner(), copy);
    EXPECT_EQ(copied->GetTextureID(), 24);
    EXPECT_EQ(texture.GetTexEnvUsers().GetCount(), 2u);
    // Equal pointers prove that the companion is the copy's own vector; one into the source would
    // dangle after source->Release().
    EXPECT_EQ(copy->GetTextureProperty(Name("_MainTex"))->scaleOffset, copy->FindVector(Name("_MainTex_ST")));
    ExpectVector(copy->FindVector(Name("_MainTex_ST")), 1, 1, 0.5F, 0.25F, "copied _ST");
    EXPECT_TRUE(copy->IsColorProperty(Name("_C")));

    // The copy's environment follows the texture into its own companion.
    texture.SetUVScale(0.5F, 2.0F);
    ExpectVector(copy->FindVector(Name("_MainTex_ST")), 0.5F, 2.0F, 0.5F, 0.25F, "followed");
    source->Release();
    EXPECT_EQ(texture.GetTexEnvUsers().GetCount(), 1u);
    // The count goes 1, 2, 1, 0; the environment leaves the texture's list with the last step.
    copy->AddRef();
    copy->Release();
    copy->Release();
    EXPECT_EQ(texture.GetTexEnvUsers().GetCount(), 0u);
}

TEST_F(PropertySheetTest, LerpBlendsFloatsAndVectorsOfTheFirstSheet)
{
    PropertySheet a, b, result;
    a.SetFloat(Name("_OnlyA"), 4.0F);
    a.SetFloat(Name("_Both"), 1.0F);
    b.SetFloat(Name("_Both"), 3.0F);
    b.SetFloat(Name("_OnlyB"), 8.0F);
    a.SetVectorComponents(Name("_V"), 4, 4, 4, 4);
    b.SetVectorComponents(Name("_V"), 0, 8, 4, 0);
    a.SetVectorComponents(Name("_VA"), 4, 0, 0, 8);
    result.Lerp(a, b, 0.25F);
    // A value missing from b blends towards 0: 4 * 0.75 = 3. The result takes its names from a, so
    // _OnlyB is left out.
    EXPECT_FLOAT_EQ(*result.FindFloat(Name("_OnlyA")), 3.0F);
    EXPECT_FLOAT_EQ(*result.FindFloat(Name("_Both")), 1.5F);
    EXPECT_EQ(result.FindFloat(Name("_OnlyB")), nullptr);
    ExpectVector(result.FindVector(Name("_V")), 3, 5, 4, 3, "both");
    ExpectVector(result.FindVector(Name("_VA")), 3, 0, 0, 6, "only a");
}

TEST_F(PropertySheetTest, MemorySizeCountsEachKind)
{
    PropertySheet sheet;
    const int empty = sheet.GetMemorySize();
    sheet.SetFloat(Name("_F"), 1);
    sheet.SetVectorComponents(Name("_V"), 1, 2, 3, 4);
    const float block[4] = {};
    sheet.SetFloatBlock(Name("_B"), 4, block);
    sheet.MarkColorProperty(Name("_V"));
    sheet.SetBuffer(Name("_Buf"), 1);
    // Subtracting the empty size leaves what the five calls above added, 60 in sum.
    EXPECT_EQ(sheet.GetMemorySize() - empty, 8 + 20 + 12 + 4 + 8 + 8);
}
