/*
 * Checks how shader values are found and how the library starts and stops. A lookup asks the given
 * PropertySheet first, then the global sheet, then the device's builtin values, and last falls
 * back to a default; an out parameter reports which of them answered. Names are turned into
 * integer property indices beforehand, and -1 stands for no property. The fixture's tests run
 * inside a device scope, while the lifetime test goes without it and calls init and shutdown
 * itself.
 */
#include <gtest/gtest.h>

#include <climits>

#include "External/lumerka/Library/PropertySheet.h"
#include "External/lumerka/Library/ShaderLibrary.h"
#include "External/lumerka/Library/ShaderTags.h"
#include "External/lumerka/Library/Tests/LumerkaTestSupport.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Shaders/Keywords/ShaderKeywords.h"

using namespace Lumerka;

namespace
{
int Name(const char* name) { return FastPropertyName(name).index; }

class ShaderLibraryTest : public ::testing::Test
{
protected:
    // Built anew for each test before the body runs and destroyed after it, so the sheets and
    // textures local to a test are gone before the scope ends.
    RecordingDeviceScope scope;
};
} // namespace

TEST_F(ShaderLibraryTest, TagsAreCaseInsensitiveAndKeepTheirFirstSpelling)
{
    const int queue = RegisterTag("Queue");
    EXPECT_EQ(RegisterTag("QUEUE"), queue);
    EXPECT_STREQ(TagName(queue), "Queue");
    const int next = RegisterTag("RenderType");
    // IDs are handed out one after the other, and the repeated "QUEUE" used none up. This holds as
    // long as RenderType is new to the registry at this point.
    EXPECT_EQ(next, queue + 1);
    // IDs below and above the registered range give a placeholder text, not a null pointer.
    EXPECT_STREQ(TagName(-1), "<unknown tag>");
    EXPECT_STREQ(TagName(next + 100), "<unknown tag>");
}

TEST_F(ShaderLibraryTest, LookupsSearchTheSheetThenTheGlobalSheetThenTheDevice)
{
    PropertySheet sheet;
    sheet.SetFloat(Name("_Mine"), 1.0F);
    // The same name with another value: reading 1 and not 2 proves that the sheet wins over the
    // global one.
    GetGlobalProperties()->SetFloat(Name("_Mine"), 2.0F);
    GetGlobalProperties()->SetFloat(Name("_GlobalOnly"), 3.0F);
    GetGlobalProperties()->SetVectorComponents(Name("_GlobalVector"), 1, 2, 3, 4);
    // Read back under the property name _glesFFColor. A float lookup gets the first component, 5,
    // and a vector lookup all four.
    scope.device.GetBuiltinParamValues().SetVector(kShaderVecFFColor, 5, 6, 7, 8);

    struct Case
    {
        const char* name;
        int property;
        float value;
        int source;
    } floats[] = {
        {"sheet", Name("_Mine"), 1.0F, kLookupSheet},
        {"global", Name("_GlobalOnly"), 3.0F, kLookupGlobal},
        {"builtin", Name("_glesFFColor"), 5.0F, kLookupBuiltin},
        {"none", -1, 0.0F, kLookupNoProperty},
        {"default", Name("_Nowhere"), 0.0F, kLookupDefault},
    };
    for (const Case& c : floats)
    {
        int source = -5;
        // The result is dereferenced unchecked: even property -1 or a name stored nowhere gives a
        // pointer to a readable 0.
        EXPECT_EQ(*LookupFloat(&sheet, c.property, source), c.value) << c.name;
        EXPECT_EQ(source, c.source) << c.name;
    }
    int source = -5;
    const float* vector = LookupVector(&sheet, Name("_GlobalVector"), source);
    EXPECT_EQ(vector[3], 4.0F);
    EXPECT_EQ(source, kLookupGlobal);
    // A null sheet is allowed; the search then goes on with the global sheet and the device.
    vector = LookupVector(nullptr, Name("_glesFFColor"), source);
    EXPECT_EQ(vector[2], 7.0F);
    EXPECT_EQ(source, kLookupBuiltin);
    vector = LookupVector(&sheet, Name("_NoVector"), source);
    EXPECT_EQ(vector[0] + vector[1] + vector[2] + vector[3], 0.0F);
    EXPECT_EQ(source, kLookupDefault);
}

TEST_F(ShaderLibraryTest, FloatBlocksTakeAnEntryThatIsLargeEnough)
{
    PropertySheet sheet;
    float matrix[16];
    for (int i = 0; i < 16; ++i)
        matrix[i] = float(i);
    sheet.SetFloatBlock(Name("_M"), 16, matrix);
    int count = 0, source = 0;
    // Asking for 20 floats still accepts the 16 stored ones, and count comes back as 16. A reader
    // has to go by count, not by the size it asked for.
    const float* block = LookupFloatBlock(&sheet, Name("_M"), 20, count, source);
    EXPECT_EQ(block[15], 15.0F);
    EXPECT_EQ(count, 16);
    EXPECT_EQ(source, kLookupSheet);
    sheet.SetFloatBlock(Name("_Four"), 4, matrix);
    // Four floats cannot stand in for 16, so the sheet's entry is passed over and the default
    // block is returned with its own count.
    block = LookupFloatBlock(&sheet, Name("_Four"), 16, count, source);
    EXPECT_EQ(source, kLookupDefault);
    EXPECT_EQ(count, 16);
    EXPECT_EQ(block[0], 1.0F); // the identity
    EXPECT_EQ(block[1], 0.0F);
    // A request smaller than the entry is served from the sheet, with count cut down to the 3
    // floats asked for.
    block = LookupFloatBlock(&sheet, Name("_Four"), 3, count, source);
    EXPECT_EQ(source, kLookupSheet);
    EXPECT_EQ(count, 3);

    float out[16];
    const float own[16] = {4, 0, 0, 0, 0, 4, 0, 0, 0, 0, 4, 0, 0, 0, 0, 4};
    ResolveMatrix(-1, own, &sheet, out);
    EXPECT_EQ(out[0], 4.0F);
    // With -1 the caller's own matrix was copied. A found property replaces it: element 5 becomes
    // 5 from _M, where own holds 4.
    ResolveMatrix(Name("_M"), own, &sheet, out);
    EXPECT_EQ(out[5], 5.0F);
}

TEST_F(ShaderLibraryTest, TextureLookupFallsThroughToTheDefaultOfTheWantedDimension)
{
    PropertySheet sheet;
    // The first argument is the texture ID and the second the dimension; the checks below tell the
    // two textures apart by these.
    FakeTexture flat(81, 2, 4, 4);
    FakeTexture cube(82, 4, 4, 4);
    sheet.SetTexture(Name("_Env"), &flat);
    int source = -5;
    // The sheet holds a 2D texture: a cube request goes on to the global sheet.
    TexEnv* env = LookupTexEnv(&sheet, Name("_Env"), 4, source);
    // Compares addresses: the lookup hands out the shared default entry of that dimension, not a
    // copy.
    EXPECT_EQ(env, &GetDefaultTexEnv(4));
    EXPECT_EQ(source, kLookupDefault);
    GetGlobalProperties()->SetTexture(Name("_Env"), &cube);
    env = LookupTexEnv(&sheet, Name("_Env"), 4, source);
    EXPECT_EQ(env->GetTextureID(), 82);
    EXPECT_EQ(source, kLookupGlobal);
    env = LookupTexEnv(&sheet, Name("_Env"), 2, source);
    EXPECT_EQ(env->GetTextureID(), 81);
    EXPECT_EQ(source, kLookupSheet);
    // Dimension 5 is satisfied by the sheet's 2D texture, whereas the request for 4 was not.
    env = LookupTexEnv(&sheet, Name("_Env"), 5, source);
    EXPECT_EQ(source, kLookupSheet);

    // The device's view: found textures bind, the default does not count.
    TextureBinding binding;
    EXPECT_TRUE(sheet.GetTexture(Name("_Env"), 2, binding));
    EXPECT_EQ(binding.textureName, 81);
    EXPECT_FALSE(sheet.GetTexture(Name("_Missing"), 2, binding));

    int dimension = 0, mode = 0;
    LookupTexGen(&sheet, Name("_Env"), dimension, mode);
    EXPECT_EQ(dimension, 2);
    // A missing texture overwrites both results with -1, so the values of the call before do not
    // linger.
    LookupTexGen(&sheet, Name("_Missing"), dimension, mode);
    EXPECT_EQ(dimension, -1);
    EXPECT_EQ(mode, -1);
}

TEST_F(ShaderLibraryTest, StageTexEnvTakesTheStagesMatrixProperty)
{
    PropertySheet sheet;
    FakeTexture flat(91, 2, 4, 4);
    sheet.SetTexture(Name("_StageTex"), &flat);
    // The sheet's own entry is returned with the stage's matrix name set on it, so the effect of
    // the call stays in the sheet.
    TexEnv* env = GetStageTexEnv(Name("_StageTex"), Name("_StageMatrix"), &sheet);
    EXPECT_EQ(env, sheet.GetTexEnv(Name("_StageTex")));
    EXPECT_EQ(env->GetMatrixName(), Name("_StageMatrix"));
    // A matrix name alone ends the identity state, although the sheet holds no value for
    // _StageMatrix.
    EXPECT_FALSE(env->IsIdentity());
    int dimension = 0, mode = 0;
    GetStageTexGen(Name("_StageTex"), &sheet, dimension, mode);
    EXPECT_EQ(dimension, 2);
    EXPECT_EQ(mode, 0);
}

TEST_F(ShaderLibraryTest, ValuesAndColorsResolveThroughTheChain)
{
    PropertySheet sheet;
    sheet.SetFloat(Name("_Cut"), 0.5F);
    sheet.SetVectorComponents(Name("_Tint"), 0.1F, 0.2F, 0.3F, 0.4F);
    EXPECT_EQ(ResolveValue(ParserValue(2.0F, -1), &sheet), 2.0F);
    // A ParserValue carries a literal and a property index. Index -1 picks the literal 2;
    // otherwise the property's 0.5 is used.
    EXPECT_EQ(ResolveValue(ParserValue(2.0F, Name("_Cut")), &sheet), 0.5F);
    float color[4];
    ParserColor whole;
    // One property supplies all four components here. Below, each component resolves by itself, so
    // only green turns into 0.5.
    whole.whole = Name("_Tint");
    ResolveColor(whole, &sheet, color);
    EXPECT_EQ(color[3], 0.4F);
    ParserColor parts(1, 1, 1, 1);
    parts.g = ParserValue(0, Name("_Cut"));
    ResolveColor(parts, &sheet, color);
    EXPECT_EQ(color[0], 1.0F);
    EXPECT_EQ(color[1], 0.5F);
}

TEST(ShaderLibraryLifetime, InitOnceAndShutdownClearsTheRegistries)
{
    InitShaderLibrary();
    PropertySheet* global = GetGlobalProperties();
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(GetGlobalShaderPropertySheet(), global);
    EXPECT_EQ(GetGlobalMaximumLOD(), INT_MAX);
    // Any value other than INT_MAX will do: it shows that the second init does not reset the
    // limit.
    SetGlobalMaximumLOD(300);
    InitShaderLibrary(); // again: nothing changes
    EXPECT_EQ(GetGlobalProperties(), global);
    EXPECT_EQ(GetGlobalMaximumLOD(), 300);
    for (int dimension = 0; dimension < 6; ++dimension)
    {
        EXPECT_EQ(GetDefaultTexEnv(dimension).GetBoundDimension(), dimension);
        EXPECT_FALSE(GetDefaultTexEnv(dimension).HasTexture());
    }
    RegisterTag("BeforeShutdown");
    ShaderKeywordIndexForName("LIFETIME_KEYWORD");
    ShutdownShaderLibrary();
    EXPECT_EQ(GetGlobalProperties(), nullptr);
    EXPECT_EQ(GetGlobalShaderPropertySheet(), nullptr);
    EXPECT_EQ(RegisterTag("AfterShutdown"), 0); // tag IDs restart
    // Keyword numbering starts over right behind the builtin keywords, which keep their places.
    EXPECT_EQ(ShaderKeywordIndexForName("LIFETIME_KEYWORD"), kBuiltinShaderKeywordCount);
    // A full second cycle: the limit of 300 must not survive the shutdown.
    InitShaderLibrary();
    EXPECT_EQ(GetGlobalMaximumLOD(), INT_MAX);
    ShutdownShaderLibrary();
}
