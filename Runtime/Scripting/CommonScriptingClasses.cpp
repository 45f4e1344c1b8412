/*
 * Fills a table of class and method pointers that native code uses to reach well-known managed
 * types, and checks that managed structures copied as raw bytes match their native records.
 * InitCommonScriptingClasses walks kSlots in order, chooses a lookup by the slot's kind and writes
 * the result at the slot's byte offset. The size and layout checks follow, since two of them read
 * slots the loop has just filled. Two file-level flags keep the outcome for the glyph and particle
 * system records until the next initialisation. Missing entries stay null, and only some kinds are
 * reported.
 */
#include "Runtime/Scripting/CommonScriptingClasses.h"

#include <cstddef>
#include <cstring>

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/Backend/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptingMethodRegistry.h"
#include "Runtime/Scripting/ScriptingTypeRegistry.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// The kind selects both the lookup used by InitCommonScriptingClasses and whether a miss is
// reported. A new kind needs a case in that switch, or its slots are written as null.
enum SlotKind
{
    kEngineClass,         // reported when missing
    kOptionalEngineClass, // not reported
    kSystemClass,
    kAttributeClass,      // engine API assembly only
    kMethod,              // reported when missing
    kOptionalMethod,
    // Looked up through the manager instead of the type registry; a miss is not reported.
    kGameCenterClass,
    // Taken from the backend directly, so the names in its table row play no part in the lookup.
    kEnumClass,
    // Built from the element class, as an array type has no definition of its own to look up by
    // name.
    kSingleArrayClass,
};

// One row of the table: where the pointer goes and what to look for. The names are string
// literals, so rows own nothing.
struct SlotEntry
{
    // Counted in bytes from the start of CommonScriptingClasses. The member there must be exactly
    // one pointer wide, because the filling loop copies that many bytes whatever the member's
    // type.
    size_t offset;
    SlotKind kind;
    const char* nameSpace;
    const char* className;
    // Null in class rows; read only for the two method kinds.
    const char* methodName;
};

// Lets a row name its member, so reordering the members of CommonScriptingClasses does not disturb
// the table.
#define SLOT(member) offsetof(CommonScriptingClasses, member)

// In the order the slots are filled, which fixes the order of the reports.
const SlotEntry kSlots[] = {
    {SLOT(monoBehaviour), kEngineClass, "TavroEngine", "MonoBehaviour", nullptr},
    {SLOT(component), kEngineClass, "TavroEngine", "Component", nullptr},
    {SLOT(scriptableObject), kEngineClass, "TavroEngine", "ScriptableObject", nullptr},
    {SLOT(vector2), kEngineClass, "TavroEngine", "Vector2", nullptr},
    {SLOT(vector3), kEngineClass, "TavroEngine", "Vector3", nullptr},
    {SLOT(vector4), kEngineClass, "TavroEngine", "Vector4", nullptr},
    {SLOT(rect), kEngineClass, "TavroEngine", "Rect", nullptr},
    {SLOT(rectOffset), kEngineClass, "TavroEngine", "RectOffset", nullptr},
    {SLOT(quaternion), kEngineClass, "TavroEngine", "Quaternion", nullptr},
    {SLOT(matrix4x4), kEngineClass, "TavroEngine", "Matrix4x4", nullptr},
    {SLOT(bounds), kEngineClass, "TavroEngine", "Bounds", nullptr},
    {SLOT(resolution), kEngineClass, "TavroEngine", "Resolution", nullptr},
    {SLOT(particle), kEngineClass, "TavroEngine", "Particle", nullptr},
    {SLOT(color), kEngineClass, "TavroEngine", "Color", nullptr},
    {SLOT(color32), kEngineClass, "TavroEngine", "Color32", nullptr},
    {SLOT(raycastHit), kOptionalEngineClass, "TavroEngine", "RaycastHit", nullptr},
    {SLOT(animationState), kOptionalEngineClass, "TavroEngine", "AnimationState", nullptr},
    {SLOT(collider), kOptionalEngineClass, "TavroEngine", "Collider", nullptr},
    {SLOT(camera), kEngineClass, "TavroEngine", "Camera", nullptr},
    {SLOT(renderTexture), kEngineClass, "TavroEngine", "RenderTexture", nullptr},
    {SLOT(layerMask), kEngineClass, "TavroEngine", "LayerMask", nullptr},
    {SLOT(waitForSeconds), kEngineClass, "TavroEngine", "WaitForSeconds", nullptr},
    {SLOT(waitForFixedUpdate), kEngineClass, "TavroEngine", "WaitForFixedUpdate", nullptr},
    {SLOT(waitForEndOfFrame), kEngineClass, "TavroEngine", "WaitForEndOfFrame", nullptr},
    {SLOT(characterInfo), kEngineClass, "TavroEngine", "CharacterInfo", nullptr},
    {SLOT(invokeFontTextureRebuildCallback), kMethod, "TavroEngine", "Font", "InvokeFontTextureRebuildCallback_Internal"},
    {SLOT(www), kOptionalEngineClass, "TavroEngine", "WWW", nullptr},
    {SLOT(mesh), kOptionalEngineClass, "TavroEngine", "Mesh", nullptr},
    {SLOT(coroutine), kEngineClass, "TavroEngine", "Coroutine", nullptr},
    {SLOT(collision), kOptionalEngineClass, "TavroEngine", "Collision", nullptr},
    {SLOT(contactPoint), kOptionalEngineClass, "TavroEngine", "ContactPoint", nullptr},
    {SLOT(controllerColliderHit), kOptionalEngineClass, "TavroEngine", "ControllerColliderHit", nullptr},
    {SLOT(engineObject), kEngineClass, "TavroEngine", "Object", nullptr},
    {SLOT(event), kEngineClass, "TavroEngine", "Event", nullptr},
    {SLOT(serializeField), kEngineClass, "TavroEngine", "SerializeField", nullptr},
    {SLOT(serializePrivateVariables), kAttributeClass, "TavroEngine", "SerializePrivateVariables", nullptr},
    {SLOT(hideInInspector), kAttributeClass, "TavroEngine", "HideInInspector", nullptr},
    {SLOT(rpc), kOptionalEngineClass, "TavroEngine", "RPC", nullptr},
    {SLOT(hostData), kOptionalEngineClass, "TavroEngine", "HostData", nullptr},
    {SLOT(bitStream), kOptionalEngineClass, "TavroEngine", "BitStream", nullptr},
    {SLOT(networkPlayer), kOptionalEngineClass, "TavroEngine", "NetworkPlayer", nullptr},
    {SLOT(networkViewID), kOptionalEngineClass, "TavroEngine", "NetworkViewID", nullptr},
    {SLOT(networkMessageInfo), kOptionalEngineClass, "TavroEngine", "NetworkMessageInfo", nullptr},
    {SLOT(guiStyle), kEngineClass, "TavroEngine", "GUIStyle", nullptr},
    {SLOT(animationCurve), kEngineClass, "TavroEngine", "AnimationCurve", nullptr},
    {SLOT(boneWeight), kEngineClass, "TavroEngine", "BoneWeight", nullptr},
    {SLOT(detailPrototype), kOptionalEngineClass, "TavroEngine", "DetailPrototype", nullptr},
    {SLOT(treePrototype), kOptionalEngineClass, "TavroEngine", "TreePrototype", nullptr},
    {SLOT(treeInstance), kOptionalEngineClass, "TavroEngine", "TreeInstance", nullptr},
    {SLOT(splatPrototype), kOptionalEngineClass, "TavroEngine", "SplatPrototype", nullptr},
    {SLOT(animationEvent), kEngineClass, "TavroEngine", "AnimationEvent", nullptr},
    {SLOT(assetBundleRequest), kEngineClass, "TavroEngine", "AssetBundleRequest", nullptr},
    {SLOT(asyncOperation), kEngineClass, "TavroEngine", "AsyncOperation", nullptr},
    {SLOT(assetBundleCreateRequest), kEngineClass, "TavroEngine", "AssetBundleCreateRequest", nullptr},
    {SLOT(cacheIndex), kEngineClass, "TavroEngine", "CacheIndex", nullptr},
    {SLOT(cachedFile), kOptionalEngineClass, "TavroEngine", "CachedFile", nullptr},
    {SLOT(keyframe), kEngineClass, "TavroEngine", "Keyframe", nullptr},
    {SLOT(eventAgain), kEngineClass, "TavroEngine", "Event", nullptr},
    {SLOT(imageEffectOpaque), kOptionalEngineClass, "TavroEngine", "ImageEffectOpaque", nullptr},
    {SLOT(imageEffectTransformsToLDR), kOptionalEngineClass, "TavroEngine", "ImageEffectTransformsToLDR", nullptr},
    {SLOT(iEnumerator), kSystemClass, "System.Collections", "IEnumerator", nullptr},
    {SLOT(systemObject), kSystemClass, "System", "Object", nullptr},
    {SLOT(string), kSystemClass, "System", "String", nullptr},
    {SLOT(int32), kSystemClass, "System", "Int32", nullptr},
    {SLOT(floatSingle), kSystemClass, "System", "Single", nullptr},
    {SLOT(floatDouble), kSystemClass, "System", "Double", nullptr},
    {SLOT(byteClass), kSystemClass, "System", "Byte", nullptr},
    {SLOT(uInt16), kSystemClass, "System", "UInt16", nullptr},
    {SLOT(uInt32), kSystemClass, "System", "UInt32", nullptr},
    {SLOT(int16), kSystemClass, "System", "Int16", nullptr},
    {SLOT(multicastDelegate), kSystemClass, "System", "MulticastDelegate", nullptr},
    {SLOT(setupCoroutineInvokeMember), kMethod, "TavroEngine", "SetupCoroutine", "InvokeMember"},
    {SLOT(setupCoroutineInvokeStatic), kMethod, "TavroEngine", "SetupCoroutine", "InvokeStatic"},
    {SLOT(getRequiredComponents), kMethod, "TavroEngine", "AttributeHelperEngine", "GetRequiredComponents"},
    {SLOT(checkIsEditorScript), kMethod, "TavroEngine", "AttributeHelperEngine", "CheckIsEditorScript"},
    {SLOT(extractStackTrace), kMethod, "TavroEngine", "StackTraceUtility", "ExtractStackTrace"},
    {SLOT(extractStringFromException), kMethod, "TavroEngine", "StackTraceUtility", "ExtractStringFromExceptionInternal"},
    {SLOT(postprocessStacktrace), kMethod, "TavroEngine", "StackTraceUtility", "PostprocessStacktrace"},
    {SLOT(enumeratorMoveNext), kMethod, "System.Collections", "IEnumerator", "MoveNext"},
    {SLOT(enumeratorGetCurrent), kOptionalMethod, "System.Collections", "IEnumerator", "get_Current"},
    {SLOT(disposableDispose), kOptionalMethod, "System", "IDisposable", "Dispose"},
    {SLOT(beginGUI), kMethod, "TavroEngine", "GUIUtility", "BeginGUI"},
    {SLOT(endGUI), kMethod, "TavroEngine", "GUIUtility", "EndGUI"},
    {SLOT(callWindowDelegate), kMethod, "TavroEngine", "GUI", "CallWindowDelegate"},
    {SLOT(makeMasterEventCurrent), kMethod, "TavroEngine", "Event", "Internal_MakeMasterEventCurrent"},
    {SLOT(doSendMouseEvents), kMethod, "TavroEngine", "SendMouseEvents", "DoSendMouseEvents"},
    {SLOT(cullAllTerrains), kOptionalMethod, "TavroEngine", "Terrain", "CullAllTerrains"},
    {SLOT(cullAllTerrainsShadowCaster), kOptionalMethod, "TavroEngine", "Terrain", "CullAllTerrainsShadowCaster"},
    {SLOT(enumClass), kEnumClass, "System", "Enum", nullptr},
    {SLOT(callLogCallback), kMethod, "TavroEngine", "Application", "CallLogCallback"},
    {SLOT(floatSingleArray), kSingleArrayClass, "System", "Single[]", nullptr},
    {SLOT(gradient), kEngineClass, "TavroEngine", "Gradient", nullptr},
    {SLOT(gradientColorKey), kEngineClass, "TavroEngine", "GradientColorKey", nullptr},
    {SLOT(gradientAlphaKey), kEngineClass, "TavroEngine", "GradientAlphaKey", nullptr},
    {SLOT(animatorStateInfo), kEngineClass, "TavroEngine", "AnimatorStateInfo", nullptr},
    {SLOT(animatorTransitionInfo), kEngineClass, "TavroEngine", "AnimatorTransitionInfo", nullptr},
    {SLOT(animationInfo), kEngineClass, "TavroEngine", "AnimationInfo", nullptr},
    {SLOT(gameCenterPlatform), kGameCenterClass, "TavroEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", nullptr},
    {SLOT(gcAchievementData), kGameCenterClass, "TavroEngine.SocialPlatforms.GameCenter", "GcAchievementData", nullptr},
    {SLOT(gcAchievementDescriptionData), kGameCenterClass, "TavroEngine.SocialPlatforms.GameCenter", "GcAchievementDescriptionData", nullptr},
    {SLOT(gcScoreData), kGameCenterClass, "TavroEngine.SocialPlatforms.GameCenter", "GcScoreData", nullptr},
    {SLOT(gcUserProfileData), kGameCenterClass, "TavroEngine.SocialPlatforms.GameCenter", "GcUserProfileData", nullptr},
};

#undef SLOT

// Both flags are false until InitCommonScriptingClasses has run, and ClearCommonScriptingClasses
// leaves them as they are.
bool gParticleSystemRecordMatches = false;
bool gCharacterInfoMatches = false;

// Field offsets of a value type count from the start of its boxed form.
int ValueFieldOffset(ScriptingClassPtr klass, const char* name)
{
    ScriptingFieldPtr field = GetScriptingField(klass, name);
    // The boxed form begins with a header of two pointers, which the native record lacks. On a
    // 64-bit platform a field reported at 28 is at 28 - 16 = 12 in the value. A missing field
    // gives -1, which equals no expected offset, so a renamed field counts as a mismatch.
    return field != nullptr ? GetScriptingFieldOffset(field) - int(2 * sizeof(void*)) : -1;
}
} // namespace

namespace
{
// A managed field name and the place it must have in the unboxed value, in bytes.
struct ExpectedField
{
    const char* field;
    int offset;
};

// Whether a managed value type has the size and field offsets of the native
// record it is copied to and from as a whole; reports a mismatch.
template<size_t N>
bool CheckValueClassLayout(ScriptingClassPtr klass, const char* name, const char* record, int recordSize,
                           const ExpectedField (&fields)[N])
{
    const int size = GetScriptingValueClassSize(klass);
    // Size and offsets are both needed: two fields could swap places without changing the size,
    // and a field added at the end would change the size without moving the others.
    bool matches = size == recordSize;
    // Once matches is false the remaining fields are no longer looked up, so a class gives one
    // report however many fields differ. Only listed fields are compared; one that native code
    // comes to rely on needs its own entry.
    for (const ExpectedField& expected : fields)
        matches = matches && ValueFieldOffset(klass, expected.field) == expected.offset;
    if (!matches)
        ErrorString(FormatToString("%s (%d bytes) does not have the layout of the engine's %d-byte %s", name, size,
                                   recordSize, record));
    return matches;
}
} // namespace

// Takes the class as an argument because it has no slot in CommonScriptingClasses. False means
// either that the class is absent, which is silent, or that its layout differs, which is reported.
bool CheckParticleSystemRecordClass(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return false; // an assembly without particle systems has nothing to check
    // Offsets within the native record, not the boxed object. The list has gaps: nothing between
    // m_Velocity at 12 and m_Rotation at 48 is named, so fields in that stretch are covered only
    // by the total size and by the position of what follows them.
    static const ExpectedField kFields[] = {
        {"m_Position", 0}, {"m_Velocity", 12}, {"m_Rotation", 48}, {"m_Size", 56}, {"m_Color", 60},
        {"m_RandomSeed", 64}, {"m_Lifetime", 68}, {"m_StartLifetime", 72},
    };
    return CheckValueClassLayout(klass, "TavroEngine.ParticleSystem/Particle", "particle record",
                                 kScriptParticleSystemRecordSize, kFields);
}

bool CheckCharacterInfoClass(ScriptingClassPtr klass)
{
    // No report is needed here: the slot for this class is a kEngineClass one, so a miss has
    // already been reported by the filling loop.
    if (klass == nullptr)
        return false;
    // The steps show the room each field has: uv runs from 4 to 20 and vert from 20 to 36, 16
    // bytes each, and flipped at 48 starts the last four bytes of the 52-byte record.
    static const ExpectedField kFields[] = {
        {"index", 0}, {"uv", 4}, {"vert", 20}, {"width", 36}, {"size", 40}, {"style", 44}, {"flipped", 48},
    };
    return CheckValueClassLayout(klass, "TavroEngine.CharacterInfo", "glyph record", kScriptCharacterInfoSize,
                                 kFields);
}

// Ask this before copying glyph records as a block. On a mismatch the characterInfo slot keeps its
// class, so a non-null slot does not prove that the layout fits.
bool ScriptCharacterInfoMatches()
{
    return gCharacterInfoMatches;
}

bool ScriptParticleSystemRecordMatches()
{
    return gParticleSystemRecordMatches;
}

// Zeroing the bytes makes every pointer null, which works only while the structure holds plain
// data; a member with a constructor of its own would be overwritten. Nothing pointed to is
// released.
void ClearCommonScriptingClasses(CommonScriptingClasses& classes)
{
    memset(&classes, 0, sizeof(classes));
}

// The manager's registries must already be able to find the engine and core assemblies' types,
// since each slot is looked up once, here. Every row overwrites its slot, so a second call
// replaces the earlier pointers, with null where something is no longer found.
void InitCommonScriptingClasses(CommonScriptingClasses& classes, MonoManager& manager)
{
    ScriptingTypeRegistry& types = manager.GetTypeRegistry();
    ScriptingMethodRegistry& methods = manager.GetMethodRegistry();
    for (const SlotEntry& slot : kSlots)
    {
        // Starts as null for each row, so nothing from the previous slot can carry over.
        void* value = nullptr;
        switch (slot.kind)
        {
        case kEngineClass:
        case kOptionalEngineClass:
        case kSystemClass:
            value = types.FindClass(slot.nameSpace, slot.className);
            // The three class kinds share one lookup; optional and system classes that are missing
            // leave a null slot without a message, so users of those slots have to test for it.
            if (value == nullptr && slot.kind == kEngineClass)
                ErrorString(FormatToString("Unable to find type %s.%s", slot.nameSpace, slot.className));
            break;
        case kAttributeClass:
            // Only the class name is passed; the row's namespace is not used for this kind.
            value = manager.GetEngineMonoClass(slot.className);
            break;
        case kMethod:
        case kOptionalMethod:
            // The slot receives a method instead of a class. Property getters are found under
            // their metadata name, as get_Current is for the enumerator's Current property.
            value = methods.FindMethod(slot.nameSpace, slot.className, slot.methodName, 0);
            if (value == nullptr && slot.kind == kMethod)
                ErrorString(FormatToString("Unable to find method %s in %s", slot.methodName, slot.className));
            break;
        case kGameCenterClass:
            value = manager.FindClass(slot.nameSpace, slot.className);
            break;
        case kEnumClass:
            value = GetSystemEnumClass();
            break;
        case kSingleArrayClass:
            // Rank 1 gives the one-dimensional array class, float[] in C#.
            value = GetArrayClass(GetSystemSingleClass(), 1);
            break;
        }
        // Copies the pointer itself, not what it points to. Going through bytes lets one loop fill
        // members of different pointer types. The copy is made for null too, so a failed lookup
        // clears the slot.
        memcpy((char*)&classes + slot.offset, &value, sizeof(value));
    }
    // Particle arrays cross the boundary as the bytes of the native 60-byte
    // record: a managed struct of another size is reported and not used.
    if (classes.particle != nullptr && GetScriptingValueClassSize(classes.particle) != kScriptParticleRecordSize)
    {
        ErrorString(FormatToString("TavroEngine.Particle is %d bytes; the engine's particle record is %d",
                                   GetScriptingValueClassSize(classes.particle), kScriptParticleRecordSize));
        // Users of the slot now see the class as missing, so a null test is enough for them and no
        // separate flag is kept. This has to come after the loop, which would otherwise fill the
        // slot again.
        classes.particle = nullptr;
    }
    // The particle system's records cross as whole 84-byte blocks.
    gParticleSystemRecordMatches =
        CheckParticleSystemRecordClass(types.FindClass("TavroEngine", "ParticleSystem/Particle"));
    // A font's glyph records cross as whole 52-byte blocks.
    gCharacterInfoMatches = CheckCharacterInfoClass(classes.characterInfo);
}
