/*
 * Turns a property number into a value by trying a chain of holders in a fixed order, and owns the
 * process-wide state the end of that chain needs. Numbers tagged as built-in go straight to the
 * device's parameters; plain ones try the caller's sheet, then the global sheet, then a constant
 * or a default environment. The value lookups also report which holder answered, while the Resolve
 * and GetStage functions wrap them for callers that only want the result. Initialization creates
 * the global sheet and default environments and hands the sheet to the device; shutdown undoes
 * this and also empties the name, tag and keyword tables.
 */
#include "External/lumerka/Library/ShaderLibrary.h"

#include <climits>
#include <cstring>

#include "External/lumerka/Library/PropertySheet.h"
#include "External/lumerka/Library/ShaderTags.h"
#include "External/lumerka/Library/TexEnv.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Shaders/Keywords/ShaderKeywords.h"

namespace Lumerka
{
namespace
{
const int kDimensionCount = 6;
// Sixteen floats long, so the same array can answer a float, a vector or a whole block request
// without a read past its end.
const float kZero[16] = {};
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// One instance serves the whole library. The global sheet and default environments exist only
// between initialization and shutdown, whereas the built-in environments are plain members and
// live as long as the state itself.
struct LibraryState
{
    bool initialized = false;
    PropertySheet* globalSheet = nullptr;
    TexEnv* defaultTexEnvs[kDimensionCount] = {};
    // What the device's built-in textures bind, as environments the lookups
    // can hand out.
    TexEnv builtinTexEnvs[kShaderTexEnvBuiltinCount];
    int maximumLOD = INT_MAX;
};

LibraryState gLibrary;

// Null while no graphics device exists; the callers below then fall back to zeros, the identity or
// no texture, so lookups work without a device.
const BuiltinShaderParamValues* DeviceBuiltins()
{
    return IsGfxDevice() ? &GetGfxDevice().GetBuiltinParamValues() : nullptr;
}

// The built-in test comes first because the kind is only asked of numbers that carry a tag.
bool IsTagged(int property, int kind)
{
    return IsBuiltinPropertyID(property) && BuiltinPropertyKind(property) == kind;
}

// The built-in vector (its x for a float), or zero for a tag of another kind.
const float* BuiltinVector(int property)
{
    const BuiltinShaderParamValues* builtins = DeviceBuiltins();
    int index = BuiltinPropertyIndex(property);
    if (builtins == nullptr || !IsTagged(property, kShaderPropBuiltinVector) || index >= kShaderVecBuiltinCount)
        return kZero;
    return builtins->GetVector(index).GetPtr();
}

// Unlike the vector case, a miss yields the identity, so a matrix that cannot be found leaves
// coordinates unchanged instead of collapsing them to zero.
const float* BuiltinMatrix(int property)
{
    const BuiltinShaderParamValues* builtins = DeviceBuiltins();
    int index = BuiltinPropertyIndex(property);
    if (builtins == nullptr || !IsTagged(property, kShaderPropBuiltinMatrix) || index >= kShaderMatBuiltinCount)
        return kIdentity;
    return builtins->GetMatrix(index).GetPtr();
}

// The device's built-in texture of the name, when it binds one of the
// wanted dimension.
TexEnv* BuiltinTexEnv(int property, int wantedDimension)
{
    const BuiltinShaderParamValues* builtins = DeviceBuiltins();
    int index = BuiltinPropertyIndex(property);
    if (builtins == nullptr || !IsTagged(property, kShaderPropBuiltinTexEnv) || index >= kShaderTexEnvBuiltinCount)
        return nullptr;
    const BuiltinTexEnvValue& value = builtins->texEnvs[index];
    if (value.textureName == 0 || (wantedDimension != kTexEnvDimensionAny && value.dimension != wantedDimension))
        return nullptr;
    // The device stores only a name and a dimension, so they are written into this library's
    // environment for the index on every lookup. Callers share that environment, and a later
    // lookup of the same property overwrites its texture.
    TexEnv& env = gLibrary.builtinTexEnvs[index];
    env.SetTexture(value.textureName, value.dimension, nullptr, nullptr);
    return &env;
}

// Folds "absent" and "does not fit the wanted dimension" into null, so the lookup chain has one
// condition to test per step.
TexEnv* Qualifying(TexEnv* env, int wantedDimension)
{
    return env != nullptr && env->Qualifies(wantedDimension) ? env : nullptr;
}
} // namespace

void InitShaderLibrary()
{
    if (gLibrary.initialized)
        return;
    gLibrary.initialized = true;
    // Initialization resets the limit, so a maximum set beforehand is lost.
    gLibrary.maximumLOD = INT_MAX;
    gLibrary.globalSheet = new PropertySheet();
    for (int dimension = 0; dimension < kDimensionCount; ++dimension)
    {
        gLibrary.defaultTexEnvs[dimension] = new TexEnv();
        gLibrary.defaultTexEnvs[dimension]->SetTexture(0, dimension, nullptr, nullptr);
        gLibrary.defaultTexEnvs[dimension]->SetDeclaredDimension(dimension);
    }
    SetGlobalShaderPropertySheet(gLibrary.globalSheet);
}

void ShutdownShaderLibrary()
{
    if (gLibrary.initialized)
    {
        // The device must let go of the sheet before it is released, or it would keep a pointer to
        // an object that may be gone.
        SetGlobalShaderPropertySheet(nullptr);
        gLibrary.globalSheet->Release();
        gLibrary.globalSheet = nullptr;
        for (TexEnv*& env : gLibrary.defaultTexEnvs)
        {
            delete env;
            env = nullptr;
        }
        gLibrary.initialized = false;
    }
    // These tables are cleared even if the library was never initialized, and only after the
    // global sheet, whose entries are keyed by name numbers, has been given up.
    FastPropertyName::ReleaseNameTable();
    ClearTagRegistry();
    ReleaseKeywordRegistry();
}

bool IsShaderLibraryInitialized() { return gLibrary.initialized; }

PropertySheet* GetGlobalProperties() { return gLibrary.globalSheet; }

TexEnv& GetDefaultTexEnv(int dimension)
{
    // An out-of-range code gets the "any dimension" environment, which keeps the array index
    // valid.
    if (dimension < 0 || dimension >= kDimensionCount)
        dimension = kTexEnvDimensionAny;
    // A request before initialization, or after shutdown, sets up the whole library, including the
    // device's global sheet, not just this environment.
    if (gLibrary.defaultTexEnvs[dimension] == nullptr)
        InitShaderLibrary();
    return *gLibrary.defaultTexEnvs[dimension];
}

int GetGlobalMaximumLOD() { return gLibrary.maximumLOD; }
void SetGlobalMaximumLOD(int lod) { gLibrary.maximumLOD = lod; }

const float* LookupFloat(const PropertySheet* sheet, int property, int& outSource)
{
    if (property == -1)
    {
        outSource = kLookupNoProperty;
        return kZero;
    }
    // A built-in number never reaches the sheets: even when the device has no value for it, the
    // answer is zero with the built-in source.
    if (IsBuiltinPropertyID(property))
    {
        outSource = kLookupBuiltin;
        return BuiltinVector(property);
    }
    if (sheet != nullptr)
        if (const float* value = sheet->FindFloat(property))
        {
            outSource = kLookupSheet;
            return value;
        }
    if (gLibrary.globalSheet != nullptr)
        if (const float* value = gLibrary.globalSheet->FindFloat(property))
        {
            outSource = kLookupGlobal;
            return value;
        }
    outSource = kLookupDefault;
    return kZero;
}

const float* LookupVector(const PropertySheet* sheet, int property, int& outSource)
{
    if (property == -1)
    {
        outSource = kLookupNoProperty;
        return kZero;
    }
    if (IsBuiltinPropertyID(property))
    {
        outSource = kLookupBuiltin;
        return BuiltinVector(property);
    }
    if (sheet != nullptr)
        if (const Vector4f* value = sheet->FindVector(property))
        {
            outSource = kLookupSheet;
            return value->GetPtr();
        }
    if (gLibrary.globalSheet != nullptr)
        if (const Vector4f* value = gLibrary.globalSheet->FindVector(property))
        {
            outSource = kLookupGlobal;
            return value->GetPtr();
        }
    outSource = kLookupDefault;
    return kZero;
}

const float* LookupFloatBlock(const PropertySheet* sheet, int property, int wantedCount, int& outCount,
                              int& outSource)
{
    // The fallback arrays hold 16 floats, so a request for 20 reports 16 when one of them answers.
    const int defaultCount = wantedCount < 16 ? wantedCount : 16;
    if (property == -1)
    {
        outSource = kLookupNoProperty;
        outCount = defaultCount;
        return kZero;
    }
    if (IsBuiltinPropertyID(property))
    {
        outSource = kLookupBuiltin;
        outCount = defaultCount;
        return BuiltinMatrix(property);
    }
    const PropertySheet* sheets[2] = {sheet, gLibrary.globalSheet};
    for (int i = 0; i < 2; ++i)
    {
        if (sheets[i] == nullptr)
            continue;
        int count = 0;
        const float* block = sheets[i]->GetFloatBlock(property, count);
        // A block that is too short is passed over, not padded. For 16 wanted floats, a 12-float
        // block in the sheet loses to a 16-float block in the global sheet. Above 16 any length
        // will do: 20 wanted and 8 stored returns the block with a count of 8.
        if (block != nullptr && (wantedCount > 16 || count >= wantedCount))
        {
            outSource = i == 0 ? kLookupSheet : kLookupGlobal;
            outCount = count < wantedCount ? count : wantedCount;
            return block;
        }
    }
    outSource = kLookupDefault;
    outCount = defaultCount;
    return kIdentity;
}

// Simpler than the environment lookup: no dimension is checked and no default texture name is
// followed, so an environment in the given sheet hides the global one whatever it has bound.
void LookupTexGen(const PropertySheet* sheet, int property, int& outDimension, int& outMode)
{
    outDimension = -1;
    outMode = -1;
    const TexEnv* env = nullptr;
    if (property != -1 && IsBuiltinPropertyID(property))
        env = BuiltinTexEnv(property, kTexEnvDimensionAny);
    else if (property != -1)
    {
        if (sheet != nullptr)
            env = sheet->GetTexEnv(property);
        if (env == nullptr && gLibrary.globalSheet != nullptr)
            env = gLibrary.globalSheet->GetTexEnv(property);
    }
    if (env == nullptr)
        return;
    outDimension = env->GetBoundDimension();
    outMode = env->GetTexGenMode();
}

// Never returns null. A reference of -1, or a built-in texture of another dimension (3 bound, 2
// wanted), ends at the default environment for the wanted dimension and reports the default
// source, not the "no property" one.
TexEnv* LookupTexEnv(const PropertySheet* sheet, int property, int wantedDimension, int& outSource)
{
    if (property != -1 && IsBuiltinPropertyID(property))
    {
        if (TexEnv* env = BuiltinTexEnv(property, wantedDimension))
        {
            outSource = kLookupBuiltin;
            return env;
        }
    }
    else if (property != -1)
    {
        TexEnv* own = sheet != nullptr ? sheet->GetTexEnv(property) : nullptr;
        if (TexEnv* env = Qualifying(own, wantedDimension))
        {
            outSource = kLookupSheet;
            return env;
        }
        // Reached only when the sheet's own environment did not qualify. Its named fallback is
        // tried before the global sheet's entry for the original property, so the fallback wins if
        // both fit.
        if (own != nullptr && own->GetDefaultTextureName() != -1)
        {
            // The environment's default texture stands in: a plain name in the
            // global sheet, a built-in one on the device.
            int fallback = own->GetDefaultTextureName();
            if (IsBuiltinPropertyID(fallback))
            {
                if (TexEnv* env = BuiltinTexEnv(fallback, wantedDimension))
                {
                    outSource = kLookupBuiltin;
                    return env;
                }
            }
            else if (gLibrary.globalSheet != nullptr)
            {
                if (TexEnv* env = Qualifying(gLibrary.globalSheet->GetTexEnv(fallback), wantedDimension))
                {
                    outSource = kLookupGlobal;
                    return env;
                }
            }
        }
        if (gLibrary.globalSheet != nullptr)
            if (TexEnv* env = Qualifying(gLibrary.globalSheet->GetTexEnv(property), wantedDimension))
            {
                outSource = kLookupGlobal;
                return env;
            }
    }
    outSource = kLookupDefault;
    return &GetDefaultTexEnv(wantedDimension);
}

float ResolveValue(const ParserValue& value, const PropertySheet* sheet)
{
    if (value.property == -1)
        return value.value;
    int source = 0;
    // The literal is no fallback for a named property: if nothing holds the name, the result is 0,
    // not value.value.
    return *LookupFloat(sheet, value.property, source);
}

void ResolveColor(const ParserColor& color, const PropertySheet* sheet, float out[4])
{
    // A reference for the whole colour overrides the four channels. Otherwise each channel
    // resolves separately, so literals and properties can be mixed in one colour.
    if (color.whole != -1)
    {
        int source = 0;
        memcpy(out, LookupVector(sheet, color.whole, source), sizeof(float) * 4);
        return;
    }
    out[0] = ResolveValue(color.r, sheet);
    out[1] = ResolveValue(color.g, sheet);
    out[2] = ResolveValue(color.b, sheet);
    out[3] = ResolveValue(color.a, sheet);
}

void ResolveMatrix(int property, const float ownMatrix[16], const PropertySheet* sheet, float out[16])
{
    // Returning here also keeps the zero block, which the lookup gives for -1, from ever becoming
    // a matrix.
    if (property == -1)
    {
        memcpy(out, ownMatrix, sizeof(float) * 16);
        return;
    }
    int count = 0;
    int source = 0;
    // Asking for 16 rules out shorter blocks, so an unknown or too short property comes back as
    // the identity and the count never exceeds the 16 floats of out.
    const float* block = LookupFloatBlock(sheet, property, 16, count, source);
    memcpy(out, kIdentity, sizeof(float) * 16);
    memcpy(out, block, sizeof(float) * size_t(count));
}

void GetStageTexGen(int textureProperty, const PropertySheet* sheet, int& outDimension, int& outMode)
{
    LookupTexGen(sheet, textureProperty, outDimension, outMode);
}

TexEnv* GetStageTexEnv(int textureProperty, int matrixProperty, const PropertySheet* sheet)
{
    int source = 0;
    TexEnv* env = LookupTexEnv(sheet, textureProperty, kTexEnvDimensionAny, source);
    // Written into the environment itself, not a copy, so other users of the same environment see
    // the name too. With -1 the environment keeps the matrix name it already had.
    if (matrixProperty != -1)
        env->SetMatrixName(matrixProperty);
    return env;
}
} // namespace Lumerka
