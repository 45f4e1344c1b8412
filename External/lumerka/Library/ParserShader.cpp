/*
 * Gives parsed render state its starting values and fills the property list of a parse tree. Each
 * property call appends one record through the shared helper and then writes only the fields its
 * kind uses, leaving the rest at their defaults. Tags are merged separately, between any two maps.
 */
#include "External/lumerka/Library/ParserShader.h"

#include "Runtime/GfxDevice/ShaderPropertyName.h"

namespace Lumerka
{
// The fog values start as references to named properties instead of numbers. A literal applies
// only while property is -1, so code that writes a fog number here has to reset property as well.
ParserState::ParserState()
{
    fogStart.property = FastPropertyName("tavro_FogStart").index;
    fogEnd.property = FastPropertyName("tavro_FogEnd").index;
    fogDensity.property = FastPropertyName("tavro_FogDensity").index;
    fogColor.whole = FastPropertyName("tavro_FogColor").index;
    color = ParserColor(0.0F, 0.0F, 0.0F, 1.0F);
    // Opaque black serves the material colours too; the fog colour is left out because it is a
    // whole reference.
    diffuse = ambient = specular = emission = color;
}

namespace
{
// The returned reference points into the vector, so it holds only until the next property is
// added; the callers fill it in at once.
ParserProperty& AddProperty(std::vector<ParserProperty>& list, const std::string& name,
                            const std::string& description, int flags, int type)
{
    list.push_back(ParserProperty());
    ParserProperty& property = list.back();
    property.name = name;
    property.description = description;
    property.flags = flags;
    property.type = type;
    return property;
}
} // namespace

void ParserShader::AddColorProperty(const std::string& name, const std::string& description, int flags,
                                    const float value[4])
{
    ParserProperty& property = AddProperty(properties, name, description, flags, kParserPropColor);
    for (int i = 0; i < 4; ++i)
        property.defaults[i] = value[i];
}

void ParserShader::AddVectorProperty(const std::string& name, const std::string& description, int flags,
                                     const float value[4])
{
    ParserProperty& property = AddProperty(properties, name, description, flags, kParserPropVector);
    for (int i = 0; i < 4; ++i)
        property.defaults[i] = value[i];
}

void ParserShader::AddFloatProperty(const std::string& name, const std::string& description, int flags, float value)
{
    // Only the first slot is used; the other three stay 0.
    AddProperty(properties, name, description, flags, kParserPropFloat).defaults[0] = value;
}

void ParserShader::AddRangeProperty(const std::string& name, const std::string& description, int flags, float value,
                                    float minimum, float maximum)
{
    ParserProperty& property = AddProperty(properties, name, description, flags, kParserPropRange);
    // Value and limits share the array: 0.5 in a range of 0 to 1 is stored as 0.5, 0, 1, 0. The
    // value is not clamped to the limits.
    property.defaults[0] = value;
    property.defaults[1] = minimum;
    property.defaults[2] = maximum;
}

void ParserShader::AddTextureProperty(const std::string& name, const std::string& description, int flags,
                                      int dimension, const std::string& defaultTexture, int texGenMode,
                                      const std::string& matrixName)
{
    ParserProperty& property = AddProperty(properties, name, description, flags, kParserPropTexture);
    property.textureDimension = dimension;
    property.defaultTextureName = defaultTexture;
    property.texGenMode = texGenMode;
    property.textureMatrixName = matrixName;
}

void MergeTags(const ShaderTagMap& from, ShaderTagMap& into)
{
    // Inserting does nothing for a key already present, so the order of merges sets the
    // precedence: after merging A and then B, a shared key has A's value.
    for (ShaderTagMap::const_iterator it = from.begin(); it != from.end(); ++it)
        into.insert(*it);
}
} // namespace Lumerka
