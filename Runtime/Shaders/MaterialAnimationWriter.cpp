#include "Runtime/Shaders/MaterialAnimationWriter.h"

#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Shaders/Material.h"

namespace
{
class MaterialWriter : public AnimationMaterialWriter
{
public:
    int PropertyNameToID(const std::string& name) override
    {
        FastPropertyName property(name.c_str());
        // Built-in parameters carry tag bits above what a binding stores.
        return property.IsBuiltin() ? -1 : property.index;
    }

    void Write(Tavro::Renderer& renderer, int materialIndex, UInt32 kindWord, float value) override
    {
        if (materialIndex < 0 || materialIndex >= renderer.GetMaterialCount())
            return;
        Object* object = renderer.GetMaterial(materialIndex);
        Material* source = dynamic_cast<Material*>(object);
        if (source == nullptr)
            return;
        Material* material = Material::InstantiateForRenderer(source, &renderer);
        if (material == nullptr)
            return;
        if (material != source)
            renderer.SetMaterialAt(PPtr<Object>(material->GetInstanceID()), materialIndex);
        const FastPropertyName name = FastPropertyName::FromIndex(MaterialPropertyID(kindWord));
        switch (kindWord & kBindKindMask)
        {
        case kBindMaterialFloat: material->SetFloat(name, value); break;
        case kBindMaterialColor: material->SetColorComponent(name, MaterialComponent(kindWord), value); break;
        case kBindMaterialTextureRotation: material->SetTextureRotation(name, value); break;
        case kBindMaterialScaleOffset:
            material->SetTextureScaleOffsetComponent(name, MaterialComponent(kindWord), value);
            break;
        default: break;
        }
    }
};
} // namespace

AnimationMaterialWriter& GetMaterialAnimationWriter()
{
    static MaterialWriter writer;
    return writer;
}
