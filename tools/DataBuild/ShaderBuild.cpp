/*
 * Turns a list of shader file names into persistent Shader objects in the built-in resources. A
 * check device is installed before the first shader is built. Each file name is looked up in the
 * built-in resource table for its local ID, then the text is parsed once for its error messages
 * and after that set on a new Shader. The first problem ends the loop and is returned as the
 * refusal; shaders placed before it stay in the output list.
 */
#include "tools/DataBuild/ShaderBuild.h"

#include <fstream>
#include <sstream>

#include "External/lumerka/Library/ShaderParser.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Recording/GfxDeviceRecording.h"
#include "Runtime/Graphics/ShaderErrors.h"
#include "Runtime/Misc/BuiltinResources.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/Shader.h"
#include "tools/DataBuild/SourceReader.h"

const char* const kBuiltinResourcesPathName = "library/tavro default resources";
const char* const kBuiltinResourcesFileName = "tavro default resources";

void InstallShaderCheckDevice()
{
    // A device that is already present is kept as it is, caps included, so a repeated call changes
    // nothing.
    if (IsGfxDevice())
        return;
    // What the player's ES 2.0 device reports of the features shaders are
    // checked against.
    DeviceCaps.maxTexUnits = DeviceCaps.maxTexCoords = DeviceCaps.maxProgramTextureUnits = 8;
    DeviceCaps.hasBlendSrcColorFactors = DeviceCaps.hasSeparateAlphaBlend = DeviceCaps.hasBlendSubtract = true;
    DeviceCaps.hasRenderToTexture = true;
    GfxDeviceRecording* device = new GfxDeviceRecording();
    device->recording = false;
    device->SetRenderer(kGfxRendererOpenGLES20);
    SetGfxDevice(device);
}

std::string BuildBuiltinShaders(const SourceValue& list, const std::string& sourcesFolder,
                                PersistentManager& persistent, std::vector<Shader*>& out)
{
    std::string error;
    // A missing list passes this check and has size zero, so it gives no shaders and counts as
    // success.
    if (!list.CheckList(error))
        return error;
    InstallShaderCheckDevice();
    for (size_t i = 0; i < list.Size(); i++)
    {
        std::string fileName;
        if (!list[i].Get(fileName, error))
            return error;
        const SInt32 localID = FindBuiltinResourceLocalID(fileName, "Shader");
        if (localID == 0)
            return list[i].Refuse("is not a shader of the built-in resource table");
        std::ifstream in(sourcesFolder + "/Shaders/" + fileName, std::ios::binary);
        if (!in)
            return list[i].Refuse("cannot be opened in Shaders/");
        std::stringstream text;
        text << in.rdbuf();
        const std::string source = text.str();

        // The text's own problems, which the asset drops, name the refusal.
        ShaderErrors errors;
        std::unique_ptr<Lumerka::ParserShader> tree = Lumerka::ParseShaderText(
            source.c_str(), source.size(), kGfxRendererOpenGLES20, errors);
        if (tree == nullptr || errors.HasErrors())
        {
            std::string messages;
            for (const ShaderErrors::Entry& entry : errors.GetEntries())
                messages += "\n  line " + std::to_string(entry.line) + ": " + entry.message;
            return list[i].Refuse("does not parse:" + messages);
        }
        Shader* shader = Object::Produce<Shader>();
        shader->Reset();
        if (!shader->SetScript(source))
            return list[i].Refuse("builds no shader the player's device can run");
        // The name comes from the shader's own text, so it can be read only after SetScript. The
        // file name decides the local ID and the path name.
        shader->SetName(shader->GetShaderName().c_str());
        shader->SetPathName("Shaders/" + fileName);
        if (!persistent.MakeObjectPersistent(shader->GetInstanceID(), kBuiltinResourcesPathName, localID))
            return list[i].Refuse("cannot be placed at its local ID");
        out.push_back(shader);
    }
    return "";
}
