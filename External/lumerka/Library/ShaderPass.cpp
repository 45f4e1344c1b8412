/*
 * Turns parsed passes into reference-counted runtime passes and puts them on the graphics device.
 * BuildPass copies the parsed state, makes the device's state objects and builds the programs;
 * CanApply and GetChannelMask later fill in what they need a property sheet for, the combiners and
 * the default channel bindings, and the pass keeps both. ApplyPass then sends state, programs and
 * combiners to the device and returns the channels to draw with. Values given by a property stay
 * as property IDs until Resolve looks them up at apply time. Grab passes branch off into
 * ApplyGrab, which shares its textures through a file-level list that has to be released after
 * each camera render.
 */
#include "External/lumerka/Library/ShaderPass.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "External/lumerka/Library/PropertySheet.h"
#include "External/lumerka/Library/ShaderLibrary.h"
#include "External/lumerka/Library/TexEnv.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/ShaderErrors.h"
#include "Runtime/Utilities/LogAssert.h"

namespace Lumerka
{
namespace
{
// The index is the light mode, so the order has to follow the LightMode enum. LightModeFromName
// returns the index it finds here, so a swapped pair would give passes the wrong mode without any
// error.
const char* const kLightModeNames[kLightModeCount] = {
    "ALWAYS",       "VERTEX",       "VERTEXLM",     "VERTEXLMRGBM", "FORWARDBASE",
    "FORWARDADD",   "PREPASSBASE",  "PREPASSFINAL", "SHADOWCASTER", "SHADOWCOLLECTOR",
};

// Folds only the letters a to z, so the result does not depend on the locale.
bool EqualsIgnoringCase(const char* a, const char* b)
{
    for (; *a != 0 && *b != 0; ++a, ++b)
    {
        char x = *a, y = *b;
        if (x >= 'a' && x <= 'z')
            x = char(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = char(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    // At least one string has ended here, and they match only if both have. "VERTEX" against
    // "VERTEXLM" compares 0 with 'L' and fails, so a name that is a prefix of another is not
    // mistaken for it.
    return *a == *b;
}

FrameGrabHost* gGrabHost = nullptr;

// The frame grab list: the last unnamed grab, and the named grabs of the
// current camera render.
struct FrameGrabs
{
    // Outlives the camera render: ReleaseFrameGrabs leaves it alone, and it goes back to the pool
    // when the next unnamed grab replaces it.
    TexEnvTexture* unnamed = nullptr;
    // Property name index and texture. The texture is null when the host had none to give, so the
    // loops over this list test for that.
    std::vector<std::pair<int, TexEnvTexture*>> named;
};
FrameGrabs gFrameGrabs;

// Read when a pass is applied, not when it is built, so new scene fog reaches existing passes at
// their next ApplyPass.
FogParams gGlobalFog;

// Besides converting the value, notes its property in the referenced list, once however often the
// pass uses it. The list keeps the order of first use.
ValuePair MakeValue(const ParserValue& value, std::vector<int>& referenced)
{
    ValuePair pair;
    pair.property = value.property;
    pair.value = value.property == -1 ? value.value : 0.0F;
    if (value.property != -1 && std::find(referenced.begin(), referenced.end(), value.property) == referenced.end())
        referenced.push_back(value.property);
    return pair;
}

// A colour given by one property keeps only that ID; its four components stay at 0 with no
// property. Otherwise each component is converted by itself, so one colour may mix numbers and
// properties.
RuntimeColor MakeColor(const ParserColor& color, std::vector<int>& referenced)
{
    RuntimeColor runtime;
    if (color.whole != -1)
    {
        runtime.whole = color.whole;
        if (std::find(referenced.begin(), referenced.end(), color.whole) == referenced.end())
            referenced.push_back(color.whole);
        return runtime;
    }
    runtime.components[0] = MakeValue(color.r, referenced);
    runtime.components[1] = MakeValue(color.g, referenced);
    runtime.components[2] = MakeValue(color.b, referenced);
    runtime.components[3] = MakeValue(color.a, referenced);
    return runtime;
}

// The lookup runs on each call, so a property changed between two draws takes effect without
// rebuilding the pass.
float Resolve(const ValuePair& pair, const PropertySheet* sheet)
{
    if (pair.property == -1)
        return pair.value;
    int source = 0;
    return *LookupFloat(sheet, pair.property, source);
}

void Resolve(const RuntimeColor& color, const PropertySheet* sheet, float out[4])
{
    if (color.whole != -1)
    {
        int source = 0;
        memcpy(out, LookupVector(sheet, color.whole, source), sizeof(float) * 4);
        return;
    }
    for (int i = 0; i < 4; ++i)
        out[i] = Resolve(color.components[i], sheet);
}

bool HasProgram(const ShaderState& state, int slot)
{
    return state.programs[slot] != nullptr;
}
} // namespace

const char* LightModeName(int lightMode)
{
    return lightMode >= 0 && lightMode < kLightModeCount ? kLightModeNames[lightMode] : "";
}

int LightModeFromName(const char* value)
{
    for (int i = 0; i < kLightModeCount; ++i)
        if (EqualsIgnoringCase(value, kLightModeNames[i]))
            return i;
    return -1;
}

void SetFrameGrabHost(FrameGrabHost* host)
{
    gGrabHost = host;
}

FrameGrabHost* GetFrameGrabHost()
{
    return gGrabHost;
}

void SetGlobalFogParams(const FogParams& fog)
{
    gGlobalFog = fog;
}

const FogParams& GetGlobalFogParams()
{
    return gGlobalFog;
}

// RuntimeColor starts with all components 0, so setting the alpha to 1 makes these five opaque
// black; the fog colour is not among them and keeps alpha 0. BuildPass overwrites all of these
// values with the parsed ones.
ShaderState::ShaderState()
{
    for (RuntimeColor* c : {&color, &diffuse, &ambient, &specular, &emission})
        c->components[3].value = 1.0F;
    fogEnd.value = 1.0F;
    fogDensity.value = 1.0F;
}

Pass::Pass(int kind) : m_Kind(kind)
{
}

Pass::~Pass()
{
    if (m_Combiners != nullptr && IsGfxDevice())
        GetGfxDevice().DeleteCombiners(m_Combiners);
    delete m_Combiners;
    // Gives back the reference that BuildPrograms took for each program it stored.
    for (Program*& program : m_State.programs)
    {
        if (program != nullptr)
            program->Release();
        program = nullptr;
    }
}

// The count starts at 1 for whoever built the pass, so that first reference needs a Release too.
// The pass may be gone when this returns.
void Pass::Release()
{
    if (--m_RefCount == 0)
        delete this;
}

int Pass::GetTag(int tagID) const
{
    ShaderTagMap::const_iterator it = m_Tags.find(tagID);
    return it != m_Tags.end() ? it->second : -1;
}

// Without a texture name m_GrabTexture stays -1, which ApplyGrab takes as the shared unnamed grab,
// copied anew on each apply.
Pass* Pass::BuildGrabPass(const ParserGrabPass& node)
{
    Pass* pass = new Pass(kGrab);
    pass->m_Name = node.name;
    pass->m_Tags = node.tags;
    if (!node.textureName.empty())
        pass->m_GrabTexture = FastPropertyName(node.textureName.c_str()).index;
    return pass;
}

// The caller receives the pass with one reference. The IDs of the properties its values, colours
// and stage matrices depend on are added to the referenced list, which may already hold those of
// other passes.
Pass* Pass::BuildPass(const ParserPass& node, ShaderErrors& errors, std::vector<int>& referenced)
{
    Pass* pass = new Pass(kNormal);
    const ParserState& parsed = node.state;
    ShaderState& state = pass->m_State;
    state.alphaReference = MakeValue(parsed.alphaReference, referenced);
    state.shininess = MakeValue(parsed.shininess, referenced);
    state.lighting = parsed.lighting;
    state.alphaToMask = parsed.alphaToMask;
    state.color = MakeColor(parsed.color, referenced);
    state.diffuse = MakeColor(parsed.diffuse, referenced);
    state.ambient = MakeColor(parsed.ambient, referenced);
    state.specular = MakeColor(parsed.specular, referenced);
    state.emission = MakeColor(parsed.emission, referenced);
    state.separateSpecular = parsed.separateSpecular ? 1 : 0;
    state.fogStart = MakeValue(parsed.fogStart, referenced);
    state.fogEnd = MakeValue(parsed.fogEnd, referenced);
    state.fogDensity = MakeValue(parsed.fogDensity, referenced);
    state.fogColor = MakeColor(parsed.fogColor, referenced);
    state.fogMode = parsed.fogMode;
    state.colorMaterial = parsed.colorMaterial;

    GfxBlendState blend;
    blend.srcBlend = parsed.blendSource;
    blend.dstBlend = parsed.blendDestination;
    blend.srcBlendAlpha = parsed.alphaBlendSource;
    blend.dstBlendAlpha = parsed.alphaBlendDestination;
    blend.blendOp = parsed.blendOperation;
    blend.blendOpAlpha = parsed.alphaBlendOperation;
    blend.renderTargetWriteMask = parsed.colorMask;
    blend.alphaTest = parsed.alphaCompare;
    // The alpha-to-mask switch travels to the device in the reserved field.
    blend.reserved = parsed.alphaToMask ? 1 : 0;
    // Stored even when there is no device, because CanApply judges the blend modes from this
    // description and not from the device's state object.
    state.blendDescription = blend;
    GfxDepthState depth;
    depth.depthWrite = parsed.depthWrite ? 1 : 0;
    depth.depthFunc = parsed.depthCompare;
    GfxRasterState raster;
    raster.cullMode = parsed.cull;
    // The cast drops any fraction toward zero, while the factor below is passed on uncast.
    raster.depthBias = int(parsed.offsetUnits);
    raster.slopeScaledDepthBias = parsed.offsetFactor;
    // Without a device the three state pointers stay null; ApplyPass returns before it would bind
    // them.
    if (IsGfxDevice())
    {
        GfxDevice& device = GetGfxDevice();
        state.blendState = device.MakeBlendState(blend);
        state.depthState = device.MakeDepthState(depth);
        state.rasterState = device.MakeRasterState(raster);
    }

    LoadChannelAssignments(pass->m_Channels, parsed.channels);
    pass->m_Tags = parsed.tags;
    pass->m_Name = parsed.name;

    pass->BuildPrograms(node, errors);

    // Fills two lists in step: entry i of m_Stages and entry i of m_DeviceStages describe the same
    // stage. Channel binding goes by the first, the combiners are made from the second. Only the
    // matrix and constant colour properties are noted as referenced, not the texture.
    for (const ParserTextureStage& stage : node.stages)
    {
        TextureStage runtime;
        runtime.textureProperty = stage.textureProperty;
        runtime.matrixProperty = stage.matrixProperty;
        if (stage.matrixProperty != -1 &&
            std::find(referenced.begin(), referenced.end(), stage.matrixProperty) == referenced.end())
            referenced.push_back(stage.matrixProperty);
        runtime.colorCombiner = stage.colorCombiner;
        runtime.alphaCombiner = stage.alphaCombiner;
        runtime.hasConstantColor = stage.hasConstantColor;
        if (stage.hasConstantColor)
            runtime.constantColor = MakeColor(stage.constantColor, referenced);
        pass->m_Stages.push_back(runtime);

        ShaderTexStage device;
        device.textureNameID = runtime.textureProperty;
        device.colorCombiner = runtime.colorCombiner;
        device.alphaCombiner = runtime.alphaCombiner;
        device.hasConstantColor = runtime.hasConstantColor;
        // A colour from one whole property reaches the device as that ID with four zeros. One
        // written as the numbers 1, 0.5, 0, 1 arrives with ID -1 and those values.
        device.constantColorNameID = runtime.constantColor.whole;
        const ValuePair* c = runtime.constantColor.components;
        device.constantColor = Vector4f(c[0].value, c[1].value, c[2].value, c[3].value);
        pass->m_DeviceStages.push_back(device);
    }
    return pass;
}

// Builds one Program per slot that has sub-programs in the text, with one entry per keyword
// variant. Slots without any stay null, which is how the rest of the class sees that a stage is
// absent.
void Pass::BuildPrograms(const ParserPass& node, ShaderErrors& errors)
{
    const int renderer = IsGfxDevice() ? GetGfxDevice().GetRenderer() : 0;
    for (int slot = 1; slot < kProgramSlotCount; ++slot)
    {
        const ParserSubProgramList& parsed = node.Program(slot);
        if (parsed.empty())
            continue;
        Program* program = new Program(int(parsed.size()));
        for (const std::unique_ptr<ParserSubProgram>& source : parsed)
        {
            // Stays null when there is no device or the text is not for its renderer. The variant
            // is added with its keyword masks all the same, so the program gets as many entries as
            // it was sized for.
            SubProgram* subProgram = nullptr;
            if (IsGfxDevice() && CanUseProgramText(source->programText, renderer))
            {
                // The device reports a text it cannot build into the shader's
                // own list, beside the shader language's messages.
                subProgram = new SubProgram(source->programText, errors);
                // Three sources in turn: the channels the sub-program already has, then those
                // parsed from the text, and last just the vertex position. ApplyPass hands out
                // this record when a vertex program is bound, so it must not stay empty.
                ChannelAssignments& channels = subProgram->GetChannels();
                if (channels.targetMask == 0)
                    LoadChannelAssignments(channels, source->channels);
                if (channels.targetMask == 0)
                    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
                GpuProgram* gpu = subProgram->GetGpuProgram();
                if (gpu != nullptr)
                {
                    bool bad = false;
                    const int sets = subProgram->GetParameterSetCount();
                    // Each parameter set has a table of its own, so the same parsed parameters are
                    // entered in all of them.
                    for (int set = 0; set < sets; ++set)
                    {
                        GpuParamTable& table = subProgram->GetParameterSet(set);
                        for (const ParserSubProgram::VectorParam& p : source->vectorParams)
                            table.AppendVector(p.index, p.componentCount, p.name.c_str());
                        for (const ParserSubProgram::MatrixParam& p : source->matrixParams)
                            table.AppendMatrix(p.index, p.name.c_str(), p.rowCount, 4);
                        table.BuildLookup();
                        // A negative unit would index the device's tables:
                        // the program cannot be bound at all.
                        for (const ParserSubProgram::TextureParam& p : source->textureParams)
                        {
                            if (p.index < 0 || p.samplerIndex < 0)
                                bad = true;
                            else
                                table.AppendTexture(p.index, p.samplerIndex, p.name.c_str(), p.dimension);
                        }
                        for (const ParserSubProgram::BufferParam& p : source->bufferParams)
                            table.AppendBuffer(p.index, p.name.c_str());
                    }
                    // The texture count is that of the text: with 8 units on the device, a program
                    // naming 9 textures is marked. Marking happens after the loops, so it covers a
                    // bad unit found in any set.
                    if (bad || int(source->textureParams.size()) > DeviceCaps.maxTexUnits)
                        gpu->MarkNotSupported();
                }
            }
            // The 64-bit keyword mask goes over as two halves, low first. A keyword at bit 35
            // gives 0 in the low word and 8, bit 3, in the high one.
            program->AddSubProgram(subProgram, uint32_t(source->keywordMask), uint32_t(source->keywordMask >> 32));
        }
        // The slot takes its own reference before the Release below gives up the local one. An
        // unsupported program is dropped there; its slot stays null and programFailed makes
        // CanApply refuse the whole pass, so it is not drawn with a stage missing.
        if (program->IsSupported())
        {
            program->AddRef();
            m_State.programs[slot] = program;
            m_ProgramChannelMask |= program->GetChannelTypeMask();
        }
        else
            m_State.programFailed = true;
        program->Release();
    }
}

// Works out the light mode and options from the tags and packs them into one integer, the mode in
// the upper 16 bits. ForwardAdd is 5, so it is stored as 327680, or 327681 with soft vegetation.
// Until this has run the field is 0, which reads as Always without options.
int Pass::UpdateLightMode()
{
    int lightMode = 0;
    const int lightModeValue = GetTag(RegisterTag("LIGHTMODE"));
    // Without the tag, fixed-function lighting decides: a lit pass counts as Vertex, an unlit one
    // as Always. A tag with an unknown value is logged and falls back to Always.
    if (lightModeValue == -1)
        lightMode = m_State.lighting ? kLightModeVertex : kLightModeAlways;
    else
    {
        const char* value = TagName(lightModeValue);
        lightMode = LightModeFromName(value);
        if (lightMode < 0)
        {
            ErrorString(std::string("Invalid lightMode: ") + value);
            lightMode = 0;
        }
    }
    int options = 0;
    const int optionsValue = GetTag(RegisterTag("REQUIREOPTIONS"));
    if (optionsValue != -1)
    {
        std::string upper = TagName(optionsValue);
        for (char& c : upper)
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
        // A substring search, so the option is also found in a value that lists several.
        if (upper.find("SOFTVEGETATION") != std::string::npos)
            options |= 1;
    }
    m_LightModeAndOptions = (lightMode << 16) | options;
    return lightMode;
}

bool Pass::FeedsVertexColorOrLighting() const
{
    return m_State.lighting || HasProgram(m_State, 1) || m_Channels.GetSourceForTarget(kVertexCompColor) >= 0 ||
           m_State.colorMaterial != 0;
}

// Tests the device's abilities against the pass first and creates the combiners last, so a refused
// pass creates none. Because the combiners are kept, this is not a pure query.
bool Pass::CanApply(const PropertySheet* sheet)
{
    if (m_Kind == kUse)
        return false;
    if (m_Kind == kGrab)
        return gGrabHost != nullptr && gGrabHost->RenderTexturesEnabled() && DeviceCaps.hasRenderToTexture;
    // With no fixed-function pipeline to stand in for a missing stage, both the vertex and the
    // fragment program must be there.
    if (!DeviceCaps.hasFixedFunction && (!HasProgram(m_State, 1) || !HasProgram(m_State, 2)))
        return false;
    if (m_State.programFailed)
        return false;
    const GfxBlendState& blend = m_State.blendDescription;
    // These are the factors that multiply a side by its own colour, source by source or
    // destination by destination.
    if (!DeviceCaps.hasBlendSrcColorFactors &&
        (blend.srcBlend == kBlendSrcColor || blend.srcBlend == kBlendOneMinusSrcColor ||
         blend.dstBlend == kBlendDstColor || blend.dstBlend == kBlendOneMinusDstColor))
        return false;
    // Equal colour and alpha settings need no separate support, so only a real difference between
    // them rules the pass out.
    if (!DeviceCaps.hasSeparateAlphaBlend &&
        (blend.srcBlend != blend.srcBlendAlpha || blend.dstBlend != blend.dstBlendAlpha ||
         blend.blendOp != blend.blendOpAlpha))
        return false;
    for (int op : {blend.blendOp, blend.blendOpAlpha})
    {
        if (!DeviceCaps.hasBlendSubtract && (op == kBlendOpSub || op == kBlendOpRevSub))
            return false;
        if (!DeviceCaps.hasBlendMinMax && (op == kBlendOpMin || op == kBlendOpMax))
            return false;
    }
    // Once made, the combiners serve for the life of the pass; a sheet passed in later does not
    // cause new ones.
    if (m_Combiners != nullptr)
        return true;
    if (!IsGfxDevice())
        return false;
    m_Combiners = GetGfxDevice().CreateCombiners(int(m_DeviceStages.size()), m_DeviceStages.data(), sheet,
                                                 FeedsVertexColorOrLighting(), m_State.separateSpecular != 0);
    return m_Combiners != nullptr;
}

// Returns the mesh channels the pass needs, those of its own bindings joined with those of its
// programs. If the text bound nothing, the first call fills m_Channels with defaults, and they
// stay: the texture generation modes in that first sheet decide for later draws as well.
int Pass::GetChannelMask(const PropertySheet* sheet)
{
    const bool hasVertexProgram = HasProgram(m_State, 1);
    if (m_Channels.targetMask == 0)
    {
        m_Channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        if (m_State.lighting)
            m_Channels.Bind(kShaderChannelNormal, kVertexCompNormal);
        if (m_State.colorMaterial != 0)
            m_Channels.Bind(kShaderChannelColor, kVertexCompColor);
        for (size_t i = 0; i < m_Stages.size(); ++i)
        {
            // A mode that is still -1 after the lookup ends in the last branch below, so the stage
            // gets texture coordinates.
            int dimension = -1, mode = -1;
            LookupTexGen(sheet, m_Stages[i].textureProperty, dimension, mode);
            // Sphere and cube mapping are computed from the normal. Object mode needs only the
            // position, which is already bound. Other modes read the first UV set: stage 2 binds
            // it to kVertexCompTexCoord0 + 2.
            if (mode == kTexGenSphereMap || mode == kTexGenCubeReflect || mode == kTexGenCubeNormal)
                m_Channels.Bind(kShaderChannelNormal, kVertexCompNormal);
            else if (mode != kTexGenObject)
                // Stages past the last target are ignored by the record.
                m_Channels.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0 + int(i));
        }
        // The fragment program adds its needs only where no vertex program sits in front of it.
        if (HasProgram(m_State, 2) && !hasVertexProgram)
            m_State.programs[2]->AddChannelRequirements(m_Channels, sheet);
    }
    else if (hasVertexProgram)
        m_Channels.Unbind(kVertexCompUnused);
    else
    {
        // A channel bound to the unused target stands for all stages: it is spread to each stage
        // that has a known texture dimension and no texture generation, then the placeholder is
        // removed. The source must be read before the Unbind, and a second call finds nothing left
        // to spread.
        const int generic = m_Channels.GetSourceForTarget(kVertexCompUnused);
        if (generic >= 0)
        {
            for (size_t i = 0; i < m_Stages.size(); ++i)
            {
                int dimension = -1, mode = -1;
                LookupTexGen(sheet, m_Stages[i].textureProperty, dimension, mode);
                if (dimension != -1 && mode == kTexGenDisabled)
                    m_Channels.Bind(generic, kVertexCompTexCoord0 + int(i));
            }
            m_Channels.Unbind(kVertexCompUnused);
        }
        m_Channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    }
    return int(m_Channels.sourceMask) | m_ProgramChannelMask;
}

namespace
{
// A property block's values in the sheet while a pass is applied, for a
// device that takes its fixed-function state then: each float and vector
// of the sheet that the block also holds is replaced, and put back when the
// pass is applied, so the material's own values stay for other draws.
class ScopedSheetOverrides
{
public:
    // The sheet is const to the caller, and the cast holds because the destructor restores each
    // value changed here. With no sheet or no block both lists stay empty, and the destructor then
    // does nothing.
    ScopedSheetOverrides(const PropertySheet* sheet, const ShaderPropertySheet* overrides)
        : m_Sheet(const_cast<PropertySheet*>(sheet))
    {
        if (m_Sheet == nullptr || overrides == nullptr)
            return;
        for (const auto& entry : m_Sheet->GetFloats())
        {
            float value;
            if (overrides->GetFloat(entry.first, value))
                m_Floats.push_back({entry.first, entry.second, value});
        }
        for (const auto& entry : m_Sheet->GetVectors())
        {
            Vector4f value;
            if (overrides->GetVector(entry.first, value))
                m_Vectors.push_back({entry.first, entry.second, value});
        }
        // Written only after both walks are over, so the sheet's containers are not modified while
        // they are being iterated.
        for (const SavedFloat& saved : m_Floats)
            m_Sheet->SetFloat(saved.name, saved.replacement);
        for (const SavedVector& saved : m_Vectors)
            m_Sheet->SetVector(saved.name, saved.replacement);
    }
    // Runs on whichever return ApplyPass takes. The sheet must not be read for another draw before
    // then, since it still holds the block's values.
    ~ScopedSheetOverrides()
    {
        for (const SavedFloat& saved : m_Floats)
            m_Sheet->SetFloat(saved.name, saved.original);
        for (const SavedVector& saved : m_Vectors)
            m_Sheet->SetVector(saved.name, saved.original);
    }
    ScopedSheetOverrides(const ScopedSheetOverrides&) = delete;
    ScopedSheetOverrides& operator=(const ScopedSheetOverrides&) = delete;

private:
    struct SavedFloat
    {
        int name;
        float original, replacement;
    };
    struct SavedVector
    {
        int name;
        Vector4f original, replacement;
    };
    PropertySheet* m_Sheet;
    std::vector<SavedFloat> m_Floats;
    std::vector<SavedVector> m_Vectors;
};
} // namespace

// Sends the whole pass to the device and returns the channels to draw with. Null comes back for a
// grab pass, and also when there is no device. The pointer refers into the pass or one of its
// sub-programs, so it is good only while the pass is held.
const ChannelAssignments* Pass::ApplyPass(const PropertySheet* sheet)
{
    if (m_Kind == kGrab)
        return ApplyGrab();
    if (m_Kind != kNormal || !IsGfxDevice())
        return nullptr;
    GfxDevice& device = GetGfxDevice();
    // Has to come before the first Resolve and live to the end of the function, since all lookups
    // below read the sheet.
    ScopedSheetOverrides overrides(sheet, device.GetPassPropertyOverrides());

    // A pass with a mode of its own ignores the scene: if that mode is disabled, fog goes off even
    // where the scene has it on. With -1 the scene's mode, range and colour are taken together.
    const int fogMode = m_State.fogMode == -1 ? gGlobalFog.mode : m_State.fogMode;
    if (fogMode != kFogDisabled)
    {
        FogParams fog;
        if (m_State.fogMode == -1)
            fog = gGlobalFog;
        else
        {
            fog.mode = fogMode;
            fog.start = Resolve(m_State.fogStart, sheet);
            fog.end = Resolve(m_State.fogEnd, sheet);
            fog.density = Resolve(m_State.fogDensity, sheet);
            float color[4];
            Resolve(m_State.fogColor, sheet, color);
            fog.color = ColorRGBAf(color[0], color[1], color[2], color[3]);
        }
        device.FogOn(fog);
    }
    else
        device.FogOff();

    SubProgram* bound[kProgramSlotCount] = {};
    // Picks the variant for each slot at apply time, so one pass can use different sub-programs
    // from draw to draw. An entry may still be null.
    for (int slot = 0; slot < kProgramSlotCount; ++slot)
        if (m_State.programs[slot] != nullptr)
            bound[slot] = m_State.programs[slot]->GetMatchingSubProgram();
    // A program text of this device carries every stage; the vertex slot's
    // program is the one the device binds.
    device.BindShaders(bound[1] != nullptr ? bound[1]->GetGpuProgram() : nullptr, sheet);

    device.SetFixedLighting(m_State.lighting, m_State.separateSpecular != 0, m_State.colorMaterial);
    // Lighting reads the material, and a vertex program may as well; without either, the four
    // colour lookups are skipped.
    if (m_State.lighting || bound[1] != nullptr)
    {
        float ambient[4], diffuse[4], specular[4], emission[4];
        Resolve(m_State.ambient, sheet, ambient);
        Resolve(m_State.diffuse, sheet, diffuse);
        Resolve(m_State.specular, sheet, specular);
        Resolve(m_State.emission, sheet, emission);
        device.SetMaterial(ambient, diffuse, specular, emission, Resolve(m_State.shininess, sheet));
    }
    float color[4];
    Resolve(m_State.color, sheet, color);
    device.SetColor(color);
    device.BindBlendState(m_State.blendState, Resolve(m_State.alphaReference, sheet));
    device.BindDepthState(m_State.depthState);
    device.BindRasterState(m_State.rasterState);

    // Asked after BindShaders, as the answer depends on what that call bound. Combiners matter
    // only when no shader is active; they are made here if CanApply has not done so already.
    if (!device.HasActiveShader())
    {
        if (m_Combiners == nullptr)
            m_Combiners = device.CreateCombiners(int(m_DeviceStages.size()), m_DeviceStages.data(), sheet,
                                                 FeedsVertexColorOrLighting(), m_State.separateSpecular != 0);
        for (const TextureStage& stage : m_Stages)
            if (stage.matrixProperty != -1)
                GetStageTexEnv(stage.textureProperty, stage.matrixProperty, sheet);
        device.SetCombiners(m_Combiners, sheet);
    }
    // Covers a caller that applies the pass without having asked for its channel mask, so that the
    // record returned below is not empty.
    if (m_Channels.targetMask == 0)
        GetChannelMask(sheet);
    if (bound[1] != nullptr)
        return &bound[1]->GetChannels();
    return &m_Channels;
}

// Copies the screen into a texture and publishes it in the global properties with a matrix that
// projects it back onto the screen. Later passes pick it up there; the return value is null on
// success too, as there is nothing to draw.
const ChannelAssignments* Pass::ApplyGrab()
{
    FrameGrabHost* host = gGrabHost;
    if (host == nullptr || !host->HasCurrentCamera())
        return nullptr;
    float rectX = 0, rectY = 0, rectWidth = 0, rectHeight = 0;
    host->GetCameraPixelRect(rectX, rectY, rectWidth, rectHeight);
    int width = 0, height = 0;
    // A render texture gives its full size; on the screen the camera's rectangle is rounded to the
    // nearest pixel, so a width of 799.6 becomes 800.
    if (!host->GetActiveRenderTextureSize(width, height))
    {
        width = int(rectWidth + 0.5F);
        height = int(rectHeight + 0.5F);
    }
    const int format = host->CameraUsesHDR() ? kRTFormatDefaultHDR : kRTFormatDefault;
    TexEnvTexture* texture = nullptr;
    bool grab = false;
    // A named grab is copied once per camera render. Later passes using the same name get that
    // first picture, without what was drawn since, and save the copy.
    if (m_GrabTexture != -1)
    {
        for (const std::pair<int, TexEnvTexture*>& entry : gFrameGrabs.named)
            if (entry.first == m_GrabTexture && entry.second != nullptr)
                texture = entry.second;
        if (texture == nullptr)
        {
            texture = host->GetTemporary(width, height, 2, format);
            gFrameGrabs.named.push_back(std::make_pair(m_GrabTexture, texture));
            grab = true;
        }
    }
    else
    {
        // The previous texture goes back before the new one is requested, so the list holds at
        // most one unnamed grab.
        if (gFrameGrabs.unnamed != nullptr)
            host->ReleaseTemporary(gFrameGrabs.unnamed);
        texture = gFrameGrabs.unnamed = host->GetTemporary(width, height, 2, format);
        grab = true;
    }
    if (grab && texture != nullptr)
    {
        host->GrabPixels(texture, int(rectX + 0.5F), int(rectY + 0.5F), int(rectWidth + 0.5F),
                         int(rectHeight + 0.5F));
        host->SetTexelSizeYSign(texture, false);
    }
    if (texture == nullptr)
        return nullptr;
    // From here on a reused grab is treated like a new one, so its texture and matrix are set
    // again for the current projection.
    host->SetBilinearFilter(texture);
    PropertySheet* global = GetGlobalProperties();
    if (global == nullptr)
        return nullptr;
    static const int kDefaultGrab = FastPropertyName("_GrabTexture").index;
    const int name = m_GrabTexture != -1 ? m_GrabTexture : kDefaultGrab;
    global->SetTexture(name, texture);
    TexEnv* env = global->GetTexEnv(name);
    if (env == nullptr)
        return nullptr;
    const bool flipped = IsGfxDevice() && GetGfxDevice().GetFlipProjection();
    // Maps clip space from -1..1 to the texture's 0..1 by halving and adding a half: x = -1 gives
    // 0 and x = 1 gives 1. With -0.5 the y axis turns over, so y = 1 gives 0; under a flipped
    // projection it stays 1.
    Matrix4x4f scale;
    scale.SetIdentity();
    scale.Get(0, 0) = 0.5F;
    scale.Get(1, 1) = flipped ? 0.5F : -0.5F;
    scale.Get(2, 2) = 0.5F;
    scale.Get(0, 3) = 0.5F;
    scale.Get(1, 3) = 0.5F;
    scale.Get(2, 3) = 0.5F;
    Matrix4x4f matrix;
    const Matrix4x4f projection = host->GetCameraProjection();
    // The projection is applied first and the scale after it. Eye-linear generation starts from
    // eye-space positions, so the matrix needs no view part.
    MultiplyMatrices4x4(scale, projection, matrix);
    env->SetMatrix(matrix.GetPtr());
    env->SetTexGenMode(kTexGenEyeLinear);
    return nullptr;
}

// Clearing the names makes the next camera copy its own picture. Without a host the entries are
// dropped without being released. The unnamed grab is left for the next one to replace.
void ReleaseFrameGrabs()
{
    if (gGrabHost != nullptr)
    {
        for (const std::pair<int, TexEnvTexture*>& entry : gFrameGrabs.named)
            if (entry.second != nullptr)
                gGrabHost->ReleaseTemporary(entry.second);
    }
    gFrameGrabs.named.clear();
}

// The unnamed pointer has to be cleared as well, or the next unnamed grab would release a texture
// the pool no longer has.
void ForgetFrameGrabs()
{
    gFrameGrabs.named.clear();
    gFrameGrabs.unnamed = nullptr;
}
} // namespace Lumerka
