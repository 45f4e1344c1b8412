#pragma once

// The managed classes and methods that engine code uses by position, filled by
// name once the assemblies are loaded. Entries that the loaded assemblies do
// not have stay null; users test for null where an entry is optional.

#include "Runtime/Scripting/ScriptingMethod.h"

class MonoManager;

// The size of TavroEngine.Particle, which matches the engine's record.
const int kScriptParticleRecordSize = 60;

// The size of TavroEngine.ParticleSystem/Particle, which matches the
// particle system's record.
const int kScriptParticleSystemRecordSize = 84;

struct CommonScriptingClasses
{
    ScriptingClassPtr monoBehaviour; // 0
    ScriptingClassPtr component; // 1
    ScriptingClassPtr scriptableObject; // 2
    ScriptingClassPtr vector2; // 3
    ScriptingClassPtr vector3; // 4
    ScriptingClassPtr vector4; // 5
    ScriptingClassPtr rect; // 6
    ScriptingClassPtr rectOffset; // 7
    ScriptingClassPtr quaternion; // 8
    ScriptingClassPtr matrix4x4; // 9
    ScriptingClassPtr bounds; // 10
    ScriptingClassPtr resolution; // 11
    ScriptingClassPtr particle; // 12; null unless kScriptParticleRecordSize bytes
    ScriptingClassPtr color; // 13
    ScriptingClassPtr color32; // 14
    ScriptingClassPtr raycastHit; // 15
    ScriptingClassPtr animationState; // 16
    ScriptingClassPtr collider; // 17
    ScriptingClassPtr camera; // 18
    ScriptingClassPtr renderTexture; // 19
    ScriptingClassPtr layerMask; // 20
    ScriptingClassPtr serializeField; // 21
    ScriptingClassPtr enumClass; // 22
    ScriptingClassPtr iEnumerator; // 23
    ScriptingClassPtr systemObject; // 24
    ScriptingClassPtr uInt16; // 25
    ScriptingClassPtr uInt32; // 26
    ScriptingClassPtr int16; // 27
    ScriptingClassPtr multicastDelegate; // 28
    ScriptingClassPtr byteClass; // 29
    ScriptingClassPtr int32; // 30
    ScriptingClassPtr string; // 31
    ScriptingClassPtr floatSingle; // 32
    ScriptingClassPtr floatDouble; // 33
    ScriptingClassPtr waitForSeconds; // 34
    ScriptingClassPtr waitForFixedUpdate; // 35
    ScriptingClassPtr waitForEndOfFrame; // 36
    ScriptingClassPtr characterInfo; // 37
    ScriptingMethodPtr invokeFontTextureRebuildCallback; // 38
    ScriptingClassPtr assetBundleCreateRequest; // 39
    ScriptingClassPtr www; // 40
    void* unused41; // 41
    ScriptingClassPtr mesh; // 42
    ScriptingClassPtr coroutine; // 43
    ScriptingClassPtr collision; // 44
    ScriptingClassPtr contactPoint; // 45
    ScriptingClassPtr controllerColliderHit; // 46
    ScriptingClassPtr event; // 47
    ScriptingClassPtr engineObject; // 48
    ScriptingClassPtr hideInInspector; // 49
    ScriptingClassPtr serializePrivateVariables; // 50
    ScriptingClassPtr rpc; // 51
    ScriptingClassPtr hostData; // 52
    ScriptingClassPtr bitStream; // 53
    ScriptingClassPtr networkPlayer; // 54
    ScriptingClassPtr networkViewID; // 55
    ScriptingClassPtr networkMessageInfo; // 56
    ScriptingClassPtr guiStyle; // 57
    ScriptingClassPtr animationCurve; // 58
    ScriptingClassPtr keyframe; // 59
    ScriptingClassPtr boneWeight; // 60
    ScriptingMethodPtr setupCoroutineInvokeMember; // 61
    ScriptingMethodPtr setupCoroutineInvokeStatic; // 62
    ScriptingMethodPtr getRequiredComponents; // 63
    ScriptingMethodPtr checkIsEditorScript; // 64
    ScriptingMethodPtr extractStackTrace; // 65
    ScriptingMethodPtr extractStringFromException; // 66
    ScriptingMethodPtr postprocessStacktrace; // 67
    ScriptingMethodPtr callLogCallback; // 68
    ScriptingMethodPtr enumeratorMoveNext; // 69
    ScriptingMethodPtr enumeratorGetCurrent; // 70
    ScriptingMethodPtr disposableDispose; // 71
    ScriptingMethodPtr beginGUI; // 72
    ScriptingMethodPtr endGUI; // 73
    ScriptingMethodPtr callWindowDelegate; // 74
    ScriptingMethodPtr cullAllTerrains; // 75
    ScriptingMethodPtr cullAllTerrainsShadowCaster; // 76
    ScriptingClassPtr detailPrototype; // 77
    ScriptingClassPtr treePrototype; // 78
    ScriptingClassPtr treeInstance; // 79
    ScriptingClassPtr splatPrototype; // 80
    ScriptingClassPtr animationEvent; // 81
    ScriptingClassPtr assetBundleRequest; // 82
    ScriptingClassPtr asyncOperation; // 83
    ScriptingClassPtr cacheIndex; // 84
    ScriptingClassPtr cachedFile; // 85
    ScriptingClassPtr eventAgain; // 86
    ScriptingClassPtr imageEffectOpaque; // 87
    void* unused88; // 88
    void* unused89; // 89
    void* unused90; // 90
    ScriptingClassPtr imageEffectTransformsToLDR; // 91
    ScriptingMethodPtr makeMasterEventCurrent; // 92
    ScriptingMethodPtr doSendMouseEvents; // 93
    ScriptingClassPtr gradient; // 94
    ScriptingClassPtr gradientColorKey; // 95
    ScriptingClassPtr gradientAlphaKey; // 96
    void* unused97; // 97
    void* unused98; // 98
    void* unused99; // 99
    ScriptingClassPtr animatorStateInfo; // 100
    ScriptingClassPtr animatorTransitionInfo; // 101
    ScriptingClassPtr animationInfo; // 102
    ScriptingClassPtr floatSingleArray; // 103
    ScriptingClassPtr gameCenterPlatform; // 104
    ScriptingClassPtr gcScoreData; // 105
    ScriptingClassPtr gcAchievementData; // 106
    ScriptingClassPtr gcAchievementDescriptionData; // 107
    ScriptingClassPtr gcUserProfileData; // 108
};

enum { kCommonScriptingClassCount = 109 };
static_assert(sizeof(CommonScriptingClasses) == kCommonScriptingClassCount * sizeof(void*),
              "one pointer per slot");

// Zeroes every slot.
void ClearCommonScriptingClasses(CommonScriptingClasses& classes);
// Fills the slots from the loaded assemblies, reporting missing engine
// classes and methods once.
void InitCommonScriptingClasses(CommonScriptingClasses& classes, MonoManager& manager);

// Whether a managed particle record has the particle system's layout (its
// size and the offsets of its fields); reports a mismatch, false for null.
bool CheckParticleSystemRecordClass(ScriptingClassPtr klass);
// Whether the loaded TavroEngine.ParticleSystem/Particle passed that check at
// the last InitCommonScriptingClasses; particle arrays do not cross otherwise.
bool ScriptParticleSystemRecordMatches();

// The size of the native glyph record that TavroEngine.CharacterInfo arrays
// are copied to and from.
const int kScriptCharacterInfoSize = 52;
// Whether a managed glyph record has that layout; reports a mismatch, false
// for null.
bool CheckCharacterInfoClass(ScriptingClassPtr klass);
// Whether the loaded TavroEngine.CharacterInfo passed that check at the last
// InitCommonScriptingClasses; glyph arrays do not cross otherwise.
bool ScriptCharacterInfoMatches();
