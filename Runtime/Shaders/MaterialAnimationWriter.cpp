/*
 * Applies animated curve values to a renderer's materials. A property name is first turned into a
 * number; that number later comes back packed with a kind and a component in one word, which each
 * write unpacks to choose a Material setter. Single writes and batches share one path, which first
 * swaps the renderer's material for its own copy, so the source material keeps its values.
 */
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
        const MaterialPropertyWrite write = {kindWord, value};
        WriteAll(renderer, materialIndex, &write, 1);
    }

    void WriteAll(Tavro::Renderer& renderer, int materialIndex, const MaterialPropertyWrite* writes,
                  int count) override
    {
        // Looked up once per batch, so every write of the batch lands on the same copy.
        Material* material = InstantiatedMaterial(renderer, materialIndex);
        if (material == nullptr)
            return;
        for (int i = 0; i < count; i++)
        {
            const UInt32 kindWord = writes[i].kindWord;
            const float value = writes[i].value;
            const FastPropertyName name = FastPropertyName::FromIndex(MaterialPropertyID(kindWord));
            // The kind bits choose the setter, while the property number and component come from
            // the same word. An unknown kind is passed over and the rest of the batch still runs.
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
    }

private:
    // The renderer's own copy of the material at the index, made on first
    // write; null when there is no material there.
    static Material* InstantiatedMaterial(Tavro::Renderer& renderer, int materialIndex)
    {
        // An index outside the renderer's list drops the whole batch without making a copy.
        if (materialIndex < 0 || materialIndex >= renderer.GetMaterialCount())
            return nullptr;
        Object* object = renderer.GetMaterial(materialIndex);
        Material* source = dynamic_cast<Material*>(object);
        if (source == nullptr)
            return nullptr;
        Material* material = Material::InstantiateForRenderer(source, &renderer);
        // A new copy must go back into the renderer's slot, or the values would be set on a
        // material the renderer does not use. When the source comes back unchanged, the slot
        // already holds it.
        if (material != nullptr && material != source)
            renderer.SetMaterialAt(PPtr<Object>(material->GetInstanceID()), materialIndex);
        return material;
    }
};
} // namespace

AnimationMaterialWriter& GetMaterialAnimationWriter()
{
    // Built on the first call and shared by all callers; it has no fields, so nothing carries over
    // between writes.
    static MaterialWriter writer;
    return writer;
}
