#include "Runtime/Shaders/ShaderServices.h"

#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"

int LoadRegisteredShaders()
{
    ScriptMapper* mapper = GetScriptMapperPtr();
    if (mapper == nullptr)
        return 0;
    int found = 0;
    // A copy: finding a shader may load it, and loading never changes the
    // registry, but the entries are walked without relying on that.
    const NameToObjectMap::ObjectToName entries = mapper->GetEntries();
    for (const NameToObjectMap::ObjectToName::value_type& entry : entries)
    {
        Shader* shader = mapper->FindShader(entry.second);
        if (shader == nullptr)
        {
            ErrorString("The shader '" + entry.second + "' of the shader registry could not be loaded");
            continue;
        }
        shader->ParseIfNeeded();
        ++found;
    }
    return found;
}
