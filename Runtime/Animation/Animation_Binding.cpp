// Curve binding and state blending of the Animation component.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Misc/NotificationManager.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// The meta flag of a UInt8 field that is shown and animated as a bool.
const int kBooleanFieldFlag = 0x100;

// Null until SetAnimationMaterialWriter installs a writer; each use below tests for null first.
// While it is null, material curves still bind, with property ID 0, and their values are not
// written anywhere.
AnimationMaterialWriter* gMaterialWriter = nullptr;
// While this is null, curves on script fields do not bind: BindCurve and FindBoundComponent both
// refuse them.
AnimationScriptFields* gScriptFields = nullptr;

// These three are lasting strings because CurveIDTable keeps pointers to the attribute names it is
// given. A temporary passed to Insert would leave its entry pointing at a dead string.
const std::string kLocalRotation = "m_LocalRotation";
const std::string kLocalPosition = "m_LocalPosition";
const std::string kLocalScale = "m_LocalScale";

// What kind of curve a state's curve pointer at a binding is.
enum CurveType
{
    kQuaternionCurve,
    kVectorCurve,
    kFloatCurve,
};

// Maps a binding's kind to the curve class that may drive it. AssignStateCurves depends on this
// before storing an untyped curve pointer, since the blends later cast that pointer by the
// binding's kind alone. Everything that is not one of the three transform kinds, materials
// included, is driven by a float curve.
CurveType CurveTypeOfKind(UInt32 kindWord)
{
    switch (kindWord & kBindKindMask)
    {
    case kBindTransformRotation: return kQuaternionCurve;
    case kBindTransformPosition:
    case kBindTransformScale: return kVectorCurve;
    default: return kFloatCurve;
    }
}

// Shifts in four bits per character and folds whatever reaches the top four bits back into the low
// ones, so the result stays below 2^28. For "ab": 'a' gives 97, then 97 * 16 + 98 = 1650. An empty
// string gives 0.
UInt32 ElfHash(const std::string& text)
{
    UInt32 h = 0;
    for (char c : text)
    {
        // Characters are taken as signed on every platform, so a byte from 0x80 up is
        // sign-extended and in effect subtracts. Hashes of non-ASCII names would differ between
        // compilers if plain char were used.
        h = (h << 4) + UInt32(int(static_cast<signed char>(c)));
        UInt32 g = h & 0xF0000000u;
        h ^= g >> 24;
        h &= 0x0FFFFFFFu;
    }
    return h;
}

// Type trees of the classes bound so far, kept for the run; the byte offsets
// are the same for every object of a class.
std::map<int, std::unique_ptr<TypeTree>>& TypeTreeCache()
{
    static std::map<int, std::unique_ptr<TypeTree>> cache;
    return cache;
}

// Returns the cached layout of the component's class, generating it from the first object met. The
// key is the component's own class ID, not the curve's, because a lookup by a base class may
// return a derived one with more fields. The reference stays valid as the cache grows, since each
// tree is a separate allocation.
const TypeTree& TypeTreeOfClass(Object& component)
{
    std::unique_ptr<TypeTree>& tree = TypeTreeCache()[component.GetClassID()];
    if (!tree)
    {
        tree.reset(new TypeTree());
        GenerateTypeTree(component, *tree);
    }
    return *tree;
}

// Parses a material attribute of the form [index].name.component, where the index and the
// component are optional. For "[2]._Color.g" the index is 2, the name "_Color" and the component
// 1, giving a colour kind. With no index material 0 is meant, and with no component the property
// is a plain float. Out is written only once the whole attribute is accepted.
bool BindMaterialAttribute(const std::string& attribute, CurveBinding& out)
{
    std::string rest = attribute;
    int materialIndex = 0;
    if (!rest.empty() && rest[0] == '[')
    {
        size_t close = rest.find(']');
        // Rejects an unclosed bracket, empty brackets, and an index not followed by a dot. The
        // test that close + 1 lies inside the string must come before the character there is read.
        if (close == std::string::npos || close == 1 || close + 1 >= rest.size() || rest[close + 1] != '.')
            return false;
        // Decimal digits only: a sign (a negative index) or anything else
        // addresses no material.
        long long index = 0;
        for (size_t i = 1; i < close; i++)
        {
            if (rest[i] < '0' || rest[i] > '9')
                return false;
            index = index * 10 + (rest[i] - '0');
            // Tested after each digit, so the 64-bit index cannot overflow however long the digit
            // string is, and the later cast to int keeps its value.
            if (index > 0x7FFFFFFF)
                return false;
        }
        materialIndex = int(index);
        rest = rest.substr(close + 2);
    }
    // Only the first dot splits the rest. With no dot, substr receives npos as its length and
    // takes the whole text as the name.
    size_t dot = rest.find('.');
    std::string name = rest.substr(0, dot);
    if (name.empty())
        return false;
    int kind = kBindMaterialFloat, component = 0;
    if (dot != std::string::npos)
    {
        if (dot + 1 >= rest.size())
            return false;
        // The first letter after the dot picks the kind, and for scale and offset the last letter
        // of the attribute picks the axis. A vector's x, y, z and w are stored as the colour
        // components 0 to 3, the same as r, g, b and a.
        const char first = rest[dot + 1];
        const char last = rest.back();
        switch (first)
        {
        case 'a':
        case 'w': kind = kBindMaterialColor; component = 3; break;
        case 'b':
        case 'z': kind = kBindMaterialColor; component = 2; break;
        case 'g':
        case 'y': kind = kBindMaterialColor; component = 1; break;
        case 'x': kind = kBindMaterialColor; component = 0; break;
        case 'r':
            // A lone "r" is the red component, while a longer word that begins with r is the
            // texture rotation.
            kind = dot + 2 == rest.size() ? kBindMaterialColor : kBindMaterialTextureRotation;
            component = 0;
            break;
        // Scale and offset share one kind with four components: scale x and y are 0 and 1, offset
        // x and y are 2 and 3. So "_MainTex.offset.x" yields component 2. Any last letter other
        // than x counts as y.
        case 'o': kind = kBindMaterialScaleOffset; component = last == 'x' ? 2 : 3; break;
        case 's': kind = kBindMaterialScaleOffset; component = last == 'x' ? 0 : 1; break;
        default: return false;
        }
    }
    // The ID is looked up once, at bind time, and packed into the kind, so writing a value needs
    // no name lookup.
    int propertyID = gMaterialWriter != nullptr ? gMaterialWriter->PropertyNameToID(name) : 0;
    // The ID must fit in 24 bits to be packed beside the kind and the component; a larger or
    // negative one refuses the curve.
    if (propertyID < 0 || propertyID > 0xFFFFFF)
        return false;
    out.kind = MakeMaterialKind(kind, propertyID, component);
    out.targetIndex = materialIndex;
    out.target = nullptr;
    return true;
}

// Resolves one attribute of an already found component into a binding. Transform position,
// rotation and scale, materials and script fields have their own routes; anything else is looked
// up in the class's type tree as a float or bool at a byte offset. On false, out may be partly
// filled and must not be used.
bool BindCurve(Tavro::Component& component, int classID, const std::string& attribute, CurveBinding& out)
{
    out = CurveBinding();
    out.targetObject = &component;
    // Other attributes of a transform fall through to the type tree below. For these three the
    // target is the transform itself rather than the address of the value, as the writers need its
    // accessors.
    if (classID == kTransformClassID)
    {
        Tavro::Transform& transform = static_cast<Tavro::Transform&>(component);
        if (attribute == kLocalPosition || attribute == kLocalScale || attribute == kLocalRotation)
        {
            out.kind = attribute == kLocalPosition ? kBindTransformPosition
                                                   : (attribute == kLocalScale ? kBindTransformScale
                                                                               : kBindTransformRotation);
            out.target = &transform;
            return true;
        }
    }
    if (classID == kMaterialClassID)
        return BindMaterialAttribute(attribute, out);
    if (classID == kMonoBehaviourClassID)
    {
        int offset = 0;
        bool isBool = false;
        if (gScriptFields == nullptr || !gScriptFields->FindField(component, attribute, offset, isBool))
            return false;
        // A script field has no fixed address here: targetIndex carries its offset, and
        // scriptField tells the writers to go through gScriptFields or the instance data instead
        // of target.
        out.kind = isBool ? kBindBool : kBindFloat;
        out.targetIndex = offset;
        out.scriptField = true;
        return true;
    }
    const TypeTree& tree = TypeTreeOfClass(component);
    const TypeTree* field = FindTypeTreeChildByPath(tree, attribute);
    // Only leaf fields can be driven. A compound field has to be named down to one of its members.
    if (field == nullptr || !field->m_Children.empty())
        return false;
    UInt32 kind;
    if (field->m_Type == "float")
        kind = kBindFloat;
    else if (field->m_Type == "bool" || (field->m_Type == "UInt8" && (field->m_MetaFlag & kBooleanFieldFlag) != 0))
        kind = kBindBool;
    else
        return false;
    // The whole value must lie inside the object before its address is formed. In a class of 64
    // bytes, a float at offset 60 is accepted and one at 61 is refused.
    const ObjectClassInfo* info = Object::ClassIDToClassInfo(component.GetClassID());
    const SInt32 size = field->m_Type == "float" ? SInt32(sizeof(float)) : 1;
    if (field->m_ByteOffset < 0 || info == nullptr || field->m_ByteOffset + size > SInt32(info->size))
        return false;
    out.kind = kind;
    // The offset is counted from the Object base, so the component pointer is converted to Object*
    // before the bytes are added.
    out.target = reinterpret_cast<char*>(static_cast<Object*>(&component)) + field->m_ByteOffset;
    return true;
}

// Finds the component of a transform's game object that a curve's class ID addresses. Null means
// that the curve does not bind.
Tavro::Component* FindBoundComponent(Tavro::Transform& transform, int classID, Object* script)
{
    if (classID == kTransformClassID)
        return &transform;
    Tavro::GameObject* go = transform.GetGameObjectPtr();
    if (go == nullptr)
        return nullptr;
    // Materials are not components, so the renderer that holds them stands in as the target, and
    // the attribute's index later picks the material.
    if (classID == kMaterialClassID)
        return go->FindComponentDerivedFrom(kRendererClassID);
    if (classID == kMonoBehaviourClassID)
        return script != nullptr && gScriptFields != nullptr ? gScriptFields->FindScriptComponent(*go, script)
                                                             : nullptr;
    return go->FindComponentDerivedFrom(classID);
}

// An empty path names the animated transform itself. Null is returned when the path leads nowhere.
Tavro::Transform* FindBoundTransform(Tavro::Transform& root, const std::string& path)
{
    if (path.empty())
        return &root;
    // Paths name transforms below the animated one, never the scene's roots.
    if (path[0] == '/')
        return nullptr;
    return root.FindByPath(path.c_str());
}

// The state takes part in the blend of its layer at all.
bool Blends(const AnimationState& state)
{
    // The lower bound on the weight keeps states that have practically faded out from taking one
    // of the limited active places. Blend mode 0 is the normal blend; states of mode 1 are left to
    // BlendAdditive.
    return state.GetClip() != nullptr && state.GetEnabled() && state.GetWeight() > 0.0001f &&
           state.GetBlendMode() == 0;
}

// Final weights of the selected states: each layer, from the highest, takes
// its weights (normalised only when they sum above 1) from what the layers
// above left, and the result sums to 1.
void ComputeLayerWeights(AnimationState* const* states, int count, const bool* selected, float* out)
{
    float remaining = 1.0f;
    int groupStart = -1;
    int groupLayer = 0;
    float groupSum = 0.0f;
    float total = 0.0f;
    auto closeGroup = [&](int end) {
        if (groupStart < 0)
            return;
        // The divisor is never below 1, so a layer whose weights sum to less than 1 keeps them as
        // they are and leaves the rest to lower layers. A sum above 1 uses up everything that
        // remained.
        float scale = remaining / std::max(groupSum, 1.0f);
        remaining = std::max(remaining - remaining * groupSum, 0.0f);
        for (int j = groupStart; j < end; j++)
            if (selected[j])
            {
                out[j] *= scale;
                total += out[j];
            }
    };
    for (int i = 0; i < count; i++)
    {
        out[i] = 0.0f;
        if (!selected[i])
            continue;
        // Unselected states are skipped before this test, so they neither open nor close a layer.
        if (groupStart < 0 || states[i]->GetLayer() != groupLayer)
        {
            closeGroup(i);
            groupStart = i;
            groupLayer = states[i]->GetLayer();
            groupSum = 0.0f;
        }
        out[i] = states[i]->GetWeight();
        groupSum += out[i];
    }
    // The last layer has no successor whose change of layer would close it.
    closeGroup(count);
    // Whatever the lowest layer left over is spread in proportion: a single state of weight 0.5
    // ends up at 1. A total too small to divide by gives zero weights.
    for (int i = 0; i < count; i++)
        out[i] = total > 0.0001f ? out[i] / total : 0.0f;
}

// The negated comparison also catches a NaN length, so a broken rotation becomes the identity
// rather than spreading NaN into the transform.
Quaternionf NormalizedOrIdentity(const Quaternionf& q)
{
    float length = Magnitude(q);
    if (!(length >= 0.00001f))
        return Quaternionf(0, 0, 0, 1);
    return q * (1.0f / length);
}

} // namespace

// The writer should be installed before the curves are bound, because BindMaterialAttribute asks
// it for the property IDs kept in the bindings. Setting it does not cause a rebind.
void SetAnimationMaterialWriter(AnimationMaterialWriter* writer)
{
    gMaterialWriter = writer;
}

AnimationMaterialWriter* GetAnimationMaterialWriter()
{
    return gMaterialWriter;
}

// Installing the fields does not bind script curves that were dropped earlier; they are tried
// again at the next RebuildBindings.
void SetAnimationScriptFields(AnimationScriptFields* fields)
{
    gScriptFields = fields;
}

AnimationScriptFields* GetAnimationScriptFields()
{
    return gScriptFields;
}

// Combines path, class and attribute into the hash that CurveIDTable is searched by. The script is
// not part of it, so curves on two scripts can share a hash and are told apart in Find.
UInt32 CurveHash(const std::string& path, int classID, const std::string& attribute)
{
    UInt32 hash = ElfHash(path) ^ UInt32(classID) ^ ElfHash(attribute);
    // The values 0 and 1 are never returned. RebuildBindings relies on this for 0, which marks a
    // curve whose hash has not been computed yet.
    return hash < 2 ? 2 : hash;
}

// Returns the binding index of the curve's ID, adding the ID if it is new, so several clips that
// animate one value share one binding. The table stores the addresses of path and attribute, not
// copies: both strings must outlive it and must not move.
int CurveIDTable::Insert(const std::string& path, int classID, const std::string& attribute, Object* script,
                         UInt32 hash)
{
    if (CurveID* found = Find(path, classID, attribute, script, hash))
        return found->bindingIndex;
    CurveID id{&path, classID, &attribute, script, hash, int(m_IDs.size()), false};
    // The map keeps positions in m_IDs rather than pointers, as the vector may reallocate. The
    // position stays fixed even when BindAllCurves later changes the entry's bindingIndex.
    m_ByHash.insert(std::make_pair(hash, m_IDs.size()));
    m_IDs.push_back(id);
    return id.bindingIndex;
}

// The hash only narrows the search; class, script and both strings are compared in full, so a
// collision cannot mix two curves up. Erased entries count as not found. The pointer returned is
// valid until the next Insert.
CurveID* CurveIDTable::Find(const std::string& path, int classID, const std::string& attribute, Object* script,
                            UInt32 hash)
{
    auto range = m_ByHash.equal_range(hash);
    for (auto i = range.first; i != range.second; ++i)
    {
        CurveID& id = m_IDs[i->second];
        if (!id.erased && id.classID == classID && id.script == script && *id.path == path &&
            *id.attribute == attribute)
            return &id;
    }
    return nullptr;
}

// Binds one curve without a table, by the same steps as BindAllCurves. For a material,
// out.targetIndex stays the material's index on the renderer, whereas BindAllCurves replaces it
// with a place in m_MaterialTargets.
bool BindSingleCurve(const std::string& path, int classID, const std::string& attribute, Object* script,
                     Tavro::Transform& root, CurveBinding& out)
{
    Tavro::Transform* transform = FindBoundTransform(root, path);
    if (transform == nullptr)
        return false;
    Tavro::Component* component = FindBoundComponent(*transform, classID, script);
    return component != nullptr && BindCurve(*component, classID, attribute, out);
}

// Writes one value through a binding at once. The renderer and the material index are passed
// separately because the meaning of targetIndex in a material binding depends on who made it;
// other kinds ignore both arguments.
void WriteBoundValue(const CurveBinding& binding, Tavro::Renderer* renderer, int materialIndex,
                     const BlendValue& value, bool notify)
{
    const UInt32 kind = binding.kind & kBindKindMask;
    switch (kind)
    {
    case kBindTransformRotation:
        static_cast<Tavro::Transform*>(binding.target)->GetLocalRotationForAnimation() =
            NormalizedOrIdentity(value.rotation);
        return;
    case kBindTransformPosition:
        static_cast<Tavro::Transform*>(binding.target)->GetLocalPositionForAnimation() = value.vector;
        return;
    case kBindTransformScale:
    {
        Tavro::Transform* transform = static_cast<Tavro::Transform*>(binding.target);
        transform->GetLocalScaleForAnimation() = value.vector;
        // Needed after each write of the scale, as the accessor hands out a plain reference and
        // the transform cannot notice the assignment.
        transform->RecalculateTransformType();
        return;
    }
    case kBindFloat:
    case kBindBool:
    {
        const bool isBool = kind == kBindBool;
        if (binding.scriptField)
        {
            if (gScriptFields != nullptr)
                gScriptFields->WriteField(*static_cast<Tavro::Component*>(binding.targetObject), binding.targetIndex,
                                          isBool, value.scalar);
            return;
        }
        // Curves give floats, so a bool is true when the value is more than 0.001 away from zero:
        // 0.5 gives 1 and 0.0005 gives 0. NaN fails both comparisons and gives 0.
        if (isBool)
            *static_cast<UInt8*>(binding.target) = (value.scalar < -0.001f || value.scalar > 0.001f) ? 1 : 0;
        else
            *static_cast<float*>(binding.target) = value.scalar;
        // Lets the object react to a field that was changed behind its back. A caller that writes
        // several fields can pass false and notify by its own means.
        if (notify && binding.targetObject != nullptr)
            binding.targetObject->OnAwake(kDefaultAwakeFromLoad);
        return;
    }
    default:
        if (renderer != nullptr && gMaterialWriter != nullptr)
            gMaterialWriter->Write(*renderer, materialIndex, binding.kind, value.scalar);
        return;
    }
}

// Drops everything that points at bound objects and asks for a rebuild at the next sample. It can
// run in the middle of a sample, when a notified object destroys a bound one, so the loops that
// call out recheck their list sizes afterwards.
void Animation::ClearBindings()
{
    bool had = !m_Bindings.empty();
    m_Bindings.clear();
    m_MaterialTargets.clear();
    m_AnimatedTransforms.clear();
    m_AnimatedChannels = 0;
    ClearBlendSlots();
    if (had)
        UnregisterDestroyObservers();
    // Resetting the count makes UpdateActiveStates see a change and recompute the masks as soon as
    // any state blends.
    m_ActiveStateCount = 0;
    m_DirtyFlags |= AnimationState::kRebindDirty;
}

// The receiver is the Animation that was given to AddObserver. One destroyed target clears all its
// bindings, because the remaining ones are found again by the rebuild.
void Animation::OnBoundObjectDestroyed(Object*, void* receiver)
{
    static_cast<Animation*>(receiver)->ClearBindings();
}

// Watches the bound objects so that no binding outlives its target.
void Animation::RegisterDestroyObservers()
{
    NotificationManager* notifications = GetNotificationManagerPtr();
    if (notifications == nullptr)
        return;
    Object* last = nullptr;
    for (const CurveBinding& binding : m_Bindings)
    {
        // Bindings on one object often follow each other, and such a run needs one observer.
        if (binding.targetObject == nullptr || binding.targetObject == last)
            continue;
        last = binding.targetObject;
        notifications->AddObserver(kDidDestroyComponent, OnBoundObjectDestroyed, this, binding.targetObject);
    }
    for (const MaterialTarget& target : m_MaterialTargets)
        notifications->AddObserver(kDidDestroyComponent, OnBoundObjectDestroyed, this, target.renderer);
    m_ObservesDestruction = true;
}

// Removes in one call the observers registered for this component. The flag makes repeated calls
// harmless and skips the notification manager when nothing was registered.
void Animation::UnregisterDestroyObservers()
{
    if (!m_ObservesDestruction)
        return;
    if (NotificationManager* notifications = GetNotificationManagerPtr())
        notifications->RemoveObserver(kDidDestroyComponent, this);
    m_ObservesDestruction = false;
}

// Puts higher layers first, which ComputeLayerWeights needs, and orders names within a layer in
// descending order. The place of a state among the active ones is its bit in the masks, so the
// active set is also discarded here.
void Animation::SortStates()
{
    std::sort(m_States.begin(), m_States.end(), [](const AnimationState* a, const AnimationState* b) {
        if (a->GetLayer() != b->GetLayer())
            return a->GetLayer() > b->GetLayer();
        return std::strcmp(a->GetName().c_str(), b->GetName().c_str()) > 0;
    });
    m_ActiveStateCount = 0;
    m_DirtyFlags &= ~UInt32(AnimationState::kResortDirty);
}

// Works in two passes. The first collects the curve IDs of every state's clip into one table,
// which BindAllCurves resolves against the hierarchy; the second gives each state its curve
// pointers, indexed by the final bindings. The second pass cannot be merged into the first,
// because dropping unbound IDs renumbers the rest.
void Animation::RebuildBindings()
{
    CurveIDTable table;
    Tavro::GameObject* go = GetGameObjectPtr();
    Tavro::Transform* root = go != nullptr ? go->QueryComponent<Tavro::Transform>() : nullptr;
    // The old observers must go before the new ones are registered below, while the flag still
    // describes the old set.
    if (!m_Bindings.empty())
        UnregisterDestroyObservers();
    m_Bindings.clear();
    m_MaterialTargets.clear();
    if (root != nullptr)
    {
        for (AnimationState* state : m_States)
        {
            AnimationClip* clip = state->GetClip();
            if (clip == nullptr)
                continue;
            // A clip keeps the hash in the curve, so it is computed once, however many states or
            // rebuilds use the clip. AssignStateCurves reads the same field for its lookup.
            for (QuaternionCurve& c : clip->GetRotationCurves())
            {
                if (c.cachedHash == 0)
                    c.cachedHash = int(CurveHash(c.path, kTransformClassID, kLocalRotation));
                table.Insert(c.path, kTransformClassID, kLocalRotation, nullptr, UInt32(c.cachedHash));
            }
            for (Vector3Curve& c : clip->GetPositionCurves())
            {
                if (c.cachedHash == 0)
                    c.cachedHash = int(CurveHash(c.path, kTransformClassID, kLocalPosition));
                table.Insert(c.path, kTransformClassID, kLocalPosition, nullptr, UInt32(c.cachedHash));
            }
            for (Vector3Curve& c : clip->GetScaleCurves())
            {
                if (c.cachedHash == 0)
                    c.cachedHash = int(CurveHash(c.path, kTransformClassID, kLocalScale));
                table.Insert(c.path, kTransformClassID, kLocalScale, nullptr, UInt32(c.cachedHash));
            }
            for (FloatCurve& c : clip->GetFloatCurves())
            {
                if (c.cachedHash == 0)
                    c.cachedHash = int(CurveHash(c.path, c.classID, c.attribute));
                table.Insert(c.path, c.classID, c.attribute, static_cast<Object*>(c.script), UInt32(c.cachedHash));
            }
        }
        BindAllCurves(table, *root);
        RegisterDestroyObservers();
    }
    else
    {
        m_AnimatedTransforms.clear();
        m_AnimatedChannels = 0;
        ClearBlendSlots();
    }
    // Also runs without a root. The table is then empty, so no lookup succeeds and each state is
    // given an array for zero bindings.
    for (AnimationState* state : m_States)
        AssignStateCurves(*state, table);
    m_ActiveStateCount = 0;
    m_DirtyFlags &= ~UInt32(AnimationState::kRebindDirty);
}

// Resolves the collected IDs into m_Bindings, then derives what sampling needs from them: channel
// bits, material targets, blend slots and the list of transforms to notify. IDs that lead to no
// component or field are marked erased and removed.
void Animation::BindAllCurves(CurveIDTable& table, Tavro::Transform& root)
{
    std::vector<CurveID>& ids = table.GetIDs();
    m_Bindings.assign(ids.size(), CurveBinding());
    m_AnimatedTransforms.clear();
    m_AnimatedChannels = 0;
    std::unordered_set<Tavro::Transform*> marked;
    bool anyErased = false;
    for (CurveID& id : ids)
    {
        CurveBinding binding;
        Tavro::Transform* transform = FindBoundTransform(root, *id.path);
        Tavro::Component* component =
            transform != nullptr ? FindBoundComponent(*transform, id.classID, id.script) : nullptr;
        if (component == nullptr || !BindCurve(*component, id.classID, *id.attribute, binding))
        {
            id.erased = true;
            anyErased = true;
            continue;
        }
        // The bits gathered here are handed to SendTransformChanged: 1 for position, 2 for
        // rotation and 8 for scale. They cover the whole component, not a single transform.
        if (id.classID == kTransformClassID)
        {
            marked.insert(transform);
            if (*id.attribute == kLocalRotation)
                m_AnimatedChannels |= 2;
            else if (*id.attribute == kLocalPosition)
                m_AnimatedChannels |= 1;
            else if (*id.attribute == kLocalScale)
                m_AnimatedChannels |= 8;
        }
        UInt32 kind = binding.kind & kBindKindMask;
        // Kinds above kBindBool are the material ones. This comparison, repeated in the functions
        // below, relies on the transform, float and bool kinds having smaller values.
        if (kind > kBindBool)
        {
            // Curves on the same material of the same renderer share one target, so their values
            // can be written together. If materials 0 and 2 of one renderer are animated, they
            // become targets 0 and 1, and targetIndex changes from the material's index to the
            // target's.
            MaterialTarget target{binding.targetIndex, static_cast<Tavro::Renderer*>(component)};
            std::vector<MaterialTarget>::iterator at =
                std::find(m_MaterialTargets.begin(), m_MaterialTargets.end(), target);
            if (at == m_MaterialTargets.end())
            {
                m_MaterialTargets.push_back(target);
                at = m_MaterialTargets.end() - 1;
            }
            binding.targetIndex = int(at - m_MaterialTargets.begin());
        }
        m_Bindings[size_t(id.bindingIndex)] = binding;
    }
    // Closes the gaps that the erased IDs left, so that sampling never meets an unbound entry.
    // With IDs 0, 1 and 2 of which 1 is erased, binding 2 moves to index 1 and its ID is updated
    // to match. Old indices are read from m_Bindings, which is replaced only after the loop.
    if (anyErased)
    {
        std::vector<CurveBinding> compact;
        compact.reserve(ids.size());
        for (CurveID& id : ids)
        {
            if (id.erased)
                continue;
            CurveBinding binding = m_Bindings[size_t(id.bindingIndex)];
            id.bindingIndex = int(compact.size());
            compact.push_back(binding);
        }
        m_Bindings.swap(compact);
    }
    // Must follow the compaction, because the slots store indices into m_Bindings.
    BuildBlendSlots();
    // The top-most animated transforms: their change notices reach the
    // transforms below them.
    std::vector<Tavro::Transform*> stack(1, &root);
    while (!stack.empty())
    {
        Tavro::Transform* t = stack.back();
        stack.pop_back();
        // The walk does not go below an animated transform. If the root itself is animated, the
        // list holds just the root.
        if (marked.count(t) != 0)
        {
            m_AnimatedTransforms.push_back(t);
            continue;
        }
        // Children are pushed from last to first, so that they are popped in their order in the
        // hierarchy.
        for (int i = t->GetChildrenCount(); i-- > 0;)
            if (Tavro::Transform* child = t->GetChild(i))
                stack.push_back(child);
    }
}

// Fills the state's array, which has one pointer per binding; null means the state does not drive
// that value. The pointers lead into the clip's own curves, so they hold only while the clip's
// curve lists stay in place.
void Animation::AssignStateCurves(AnimationState& state, CurveIDTable& table)
{
    // Runs before the test for a clip, so the array also fits the current bindings for a state
    // without one.
    state.AllocateCurves(int(m_Bindings.size()));
    AnimationClip* clip = state.GetClip();
    if (clip == nullptr)
        return;
    AnimationState::CurvePointer* curves = state.GetCurves();
    auto assign = [&](const std::string& path, int classID, const std::string& attribute, Object* script,
                      UInt32 hash, void* curve, CurveType type) {
        CurveID* id = table.Find(path, classID, attribute, script, hash);
        if (id == nullptr)
            return;
        const CurveBinding& binding = m_Bindings[size_t(id->bindingIndex)];
        // A float curve whose ID names a transform value (or the reverse)
        // must not be read as the other type.
        if (CurveTypeOfKind(binding.kind) != type)
            return;
        // A state can be limited to part of the hierarchy. Leaving the pointer null excludes it
        // here once, and the blend needs no further test. The cast holds because a binding that is
        // not a float curve has a transform as its target.
        if (type != kFloatCurve && !state.ShouldMixTransform(*static_cast<Tavro::Transform*>(binding.target)))
            return;
        // If a clip has two curves with the same ID, the later one replaces the earlier.
        curves[id->bindingIndex] = curve;
    };
    for (QuaternionCurve& c : clip->GetRotationCurves())
        assign(c.path, kTransformClassID, kLocalRotation, nullptr, UInt32(c.cachedHash), &c.curve, kQuaternionCurve);
    for (Vector3Curve& c : clip->GetPositionCurves())
        assign(c.path, kTransformClassID, kLocalPosition, nullptr, UInt32(c.cachedHash), &c.curve, kVectorCurve);
    for (Vector3Curve& c : clip->GetScaleCurves())
        assign(c.path, kTransformClassID, kLocalScale, nullptr, UInt32(c.cachedHash), &c.curve, kVectorCurve);
    for (FloatCurve& c : clip->GetFloatCurves())
        assign(c.path, c.classID, c.attribute, static_cast<Object*>(c.script), UInt32(c.cachedHash), &c.curve,
               kFloatCurve);
}

// Collects the blending states for the fast path and recomputes the masks if the set or its order
// changed. Returns false if the array fills before the list ends; the stored set is then left as
// it was and SampleInternal uses BlendGeneral.
bool Animation::UpdateActiveStates()
{
    AnimationState* collected[kMaxActiveStates];
    int count = 0;
    bool changed = false;
    size_t i = 0;
    for (; i < m_States.size() && count < kMaxActiveStates; i++)
    {
        AnimationState* state = m_States[i];
        if (!Blends(*state))
            continue;
        collected[count] = state;
        // Places past m_ActiveStateCount may hold old pointers. A chance match there does no harm,
        // because the differing count then forces the update below.
        if (m_ActiveStates[count] != state)
            changed = true;
        count++;
    }
    // Any state left unvisited could contribute: the fast path cannot tell.
    if (i < m_States.size())
        return false;
    // Masks depend on which states are active and which curves they have, not on weights or times,
    // so an unchanged set can keep them while a fade is running.
    if (count == m_ActiveStateCount && !changed)
        return true;
    for (int s = 0; s < count; s++)
        m_ActiveStates[s] = collected[s];
    m_ActiveStateCount = count;
    for (CurveBinding& binding : m_Bindings)
    {
        UInt32 mask = 0;
        for (int s = 0; s < count; s++)
        {
            AnimationState::CurvePointer* curves = m_ActiveStates[s]->GetCurves();
            const size_t index = size_t(&binding - m_Bindings.data());
            // Bit s stands for m_ActiveStates[s], so kMaxActiveStates must not exceed the 32 bits
            // of the mask. If the states at 0 and 2 have a curve here, the mask is 5.
            if (curves != nullptr && curves[index] != nullptr)
                mask |= 1u << s;
        }
        binding.stateMask = mask;
    }
    // Copies the masks beside the transform they belong to, so the transform pass need not go back
    // to m_Bindings.
    for (TransformBlend& blend : m_TransformBlends)
    {
        blend.rotationMask = blend.rotation >= 0 ? m_Bindings[size_t(blend.rotation)].stateMask : 0;
        blend.positionMask = blend.position >= 0 ? m_Bindings[size_t(blend.position)].stateMask : 0;
        blend.scaleMask = blend.scale >= 0 ? m_Bindings[size_t(blend.scale)].stateMask : 0;
    }
#if defined(__SSE2__)
    // Comes after the active states are stored, as it lists their curves.
    BuildSampleEntries();
#endif
    return true;
}

// Arranges the bindings for the blend: one slot per transform, joining its rotation, position and
// scale, and one slot per float, bool or material value. Binding.slot indexes m_TransformBlends or
// m_ScalarBindings, depending on the kind.
void Animation::BuildBlendSlots()
{
    ClearBlendSlots();
    // Transforms get a slot each in the order their first binding comes.
    std::unordered_map<Tavro::Transform*, int> transformSlots;
    std::vector<std::vector<int>> materialSlots(m_MaterialTargets.size());
    for (CurveBinding& binding : m_Bindings)
    {
        const UInt32 kind = binding.kind & kBindKindMask;
        if (kind == kBindTransformRotation || kind == kBindTransformPosition || kind == kBindTransformScale)
        {
            Tavro::Transform* transform = static_cast<Tavro::Transform*>(binding.target);
            std::pair<std::unordered_map<Tavro::Transform*, int>::iterator, bool> found =
                transformSlots.insert(std::make_pair(transform, int(m_TransformBlends.size())));
            // The insert fails for a transform already seen and returns its existing slot. In a
            // new slot, -1 marks a channel without a binding.
            if (found.second)
                m_TransformBlends.push_back({transform, -1, -1, -1, 0, 0, 0});
            binding.slot = found.first->second;
            TransformBlend& blend = m_TransformBlends[size_t(binding.slot)];
            const int index = int(&binding - m_Bindings.data());
            if (kind == kBindTransformRotation)
                blend.rotation = index;
            else if (kind == kBindTransformPosition)
                blend.position = index;
            else
                blend.scale = index;
            continue;
        }
        binding.slot = int(m_ScalarBindings.size());
        m_ScalarBindings.push_back(int(&binding - m_Bindings.data()));
        // TargetIndex is already a place in m_MaterialTargets here, as BindAllCurves has replaced
        // the material index.
        if (kind > kBindBool)
            materialSlots[size_t(binding.targetIndex)].push_back(binding.slot);
    }
    m_ScalarValues.assign(m_ScalarBindings.size(), 0.0f);
    m_ScalarWritten.assign(m_ScalarBindings.size(), 0);
    size_t mostWrites = 0;
    for (const std::vector<int>& slots : materialSlots)
    {
        // The slots of all targets lie in one array, and target t owns the range from start[t] up
        // to start[t + 1]. With 2 slots for the first target and 3 for the second, the starts are
        // 0, 2 and 5.
        m_MaterialSlotStart.push_back(int(m_MaterialSlots.size()));
        m_MaterialSlots.insert(m_MaterialSlots.end(), slots.begin(), slots.end());
        mostWrites = std::max(mostWrites, slots.size());
    }
    m_MaterialSlotStart.push_back(int(m_MaterialSlots.size()));
    // Reserving for the largest target keeps WriteMaterialValues from allocating while it samples.
    m_MaterialWriteScratch.reserve(mostWrites);
}

// WriteScalarValues and WriteMaterialValues take their loop limits from these lists, so emptying
// them also ends a walk that is under way.
void Animation::ClearBlendSlots()
{
    m_TransformBlends.clear();
    m_ScalarBindings.clear();
    m_ScalarValues.clear();
    m_ScalarWritten.clear();
    m_MaterialSlots.clear();
    m_MaterialSlotStart.clear();
}

namespace
{
// The value of the segment cubic at time into out, component by component
// as CurveCache::Evaluate computes it (the same operations, so the same
// result), on plain floats the compiler keeps in registers.
template<class T, int kCount>
inline void EvaluateSegment(AnimationCurveTpl<T>& curve, float time, float* out)
{
    // A curve that has no segment to offer yields zero in each component.
    const CurveCache<T>* cache = curve.ClampedSegment(time);
    if (cache == nullptr)
    {
        for (int i = 0; i < kCount; i++)
            out[i] = 0.0f;
        return;
    }
    // The coefficients are relative to the start of the segment. With a segment that starts at 1,
    // a time of 1.5 and coefficients 0, 0, 2 and 3, x is 0.5 and the result 2 * 0.5 + 3 = 4.
    const float x = time - cache->time;
    const float* a = cache->coeff[0].GetPtr();
    const float* b = cache->coeff[1].GetPtr();
    const float* c = cache->coeff[2].GetPtr();
    const float* d = cache->coeff[3].GetPtr();
    for (int i = 0; i < kCount; i++)
        out[i] = ((a[i] * x + b[i]) * x + c[i]) * x + d[i];
}

// The weighted blends of the sources' curves at one binding; every source
// has a curve there.
inline Quaternionf BlendRotation(size_t index, const AnimationBlendSource* sources, int count)
{
    // A rotation and its negation are the same rotation: each value is
    // added on the side of the sum so far.
    float sum[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int k = 0; k < count; k++)
    {
        float q[4];
        EvaluateSegment<Quaternionf, 4>(*static_cast<AnimationCurveQuat*>(sources[k].curves[index]),
                                        sources[k].time, q);
        const float dot = sum[0] * q[0] + sum[1] * q[1] + sum[2] * q[2] + sum[3] * q[3];
        const float weight = dot < 0.0f ? -sources[k].weight : sources[k].weight;
        for (int i = 0; i < 4; i++)
            sum[i] += q[i] * weight;
    }
    const float length = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2] + sum[3] * sum[3]);
    if (!(length >= 0.00001f))
        return Quaternionf(0, 0, 0, 1);
    const float scale = 1.0f / length;
    return Quaternionf(sum[0] * scale, sum[1] * scale, sum[2] * scale, sum[3] * scale);
}

// The result is a plain weighted sum; it is an average because ComputeLayerWeights has already
// made the weights sum to 1.
inline Vector3f BlendVector(size_t index, const AnimationBlendSource* sources, int count)
{
    float sum[3] = {0.0f, 0.0f, 0.0f};
    for (int k = 0; k < count; k++)
    {
        float v[3];
        EvaluateSegment<Vector3f, 3>(*static_cast<AnimationCurveVec3*>(sources[k].curves[index]), sources[k].time,
                                     v);
        for (int i = 0; i < 3; i++)
            sum[i] += v[i] * sources[k].weight;
    }
    return Vector3f(sum[0], sum[1], sum[2]);
}

inline float BlendScalar(size_t index, const AnimationBlendSource* sources, int count)
{
    float sum = 0.0f;
    for (int k = 0; k < count; k++)
        sum += static_cast<AnimationCurve*>(sources[k].curves[index])->SampleClamped(sources[k].time) *
               sources[k].weight;
    return sum;
}

// The final weights of the active states whose bit is set in a mask; the
// last mask's are kept, as runs of channels share one.
class MaskWeights
{
public:
    // Mask 0 with nothing picked is a true starting state, so Select(0) returns 0 without any
    // work. The weights are not read again for a repeated mask, so an instance must live no longer
    // than one sample.
    MaskWeights(AnimationState* const* states, int count) : m_States(states), m_Count(count), m_Mask(0), m_Picked(0)
    {
    }
    int Select(UInt32 mask)
    {
        if (mask != m_Mask)
        {
            bool selected[Animation::kMaxActiveStates];
            float weights[Animation::kMaxActiveStates];
            for (int s = 0; s < m_Count; s++)
                selected[s] = (mask & (1u << s)) != 0;
            ComputeLayerWeights(m_States, m_Count, selected, weights);
            m_Picked = 0;
            for (int s = 0; s < m_Count; s++)
                if (selected[s])
                {
                    // Packs the picked states to the front and keeps their numbers. For mask 5 the
                    // indices are 0 and 2, and 2 is returned.
                    stateIndex[m_Picked] = s;
                    weight[m_Picked++] = weights[s];
                }
            m_Mask = mask;
        }
        return m_Picked;
    }
    int stateIndex[Animation::kMaxActiveStates];
    float weight[Animation::kMaxActiveStates];

private:
    AnimationState* const* m_States;
    int m_Count;
    UInt32 m_Mask;
    int m_Picked;
};

// The fast path's sources: the active states whose bit is set in the
// binding's mask. Runs of bindings with one mask share one weighting.
class ActiveSources
{
public:
    ActiveSources(const std::vector<CurveBinding>& bindings, AnimationState* const* states, int count)
        : m_Bindings(bindings), m_States(states), m_Weights(states, count), m_Mask(0), m_Picked(0)
    {
    }
    int operator()(size_t index, const AnimationBlendSource*& sources)
    {
        const UInt32 mask = m_Bindings[index].stateMask;
        // Sources is left untouched here, so the caller must look at the count before using it.
        if (mask == 0)
            return 0;
        if (mask != m_Mask)
        {
            m_Picked = m_Weights.Select(mask);
            for (int k = 0; k < m_Picked; k++)
            {
                const AnimationState* state = m_States[m_Weights.stateIndex[k]];
                m_Sources[k] = {state->GetCurves(), state->GetWrappedTime(), m_Weights.weight[k]};
            }
            m_Mask = mask;
        }
        // The array belongs to this object and is overwritten when a different mask is asked for,
        // so the caller has to finish with it before the next call.
        sources = m_Sources;
        return m_Picked;
    }

private:
    const std::vector<CurveBinding>& m_Bindings;
    AnimationState* const* m_States;
    MaskWeights m_Weights;
    UInt32 m_Mask;
    int m_Picked;
    AnimationBlendSource m_Sources[Animation::kMaxActiveStates];
};

// The general path's sources: every state that blends and has a curve at
// the binding, weighted for that binding alone.
class AllSources
{
public:
    AllSources(const std::vector<AnimationState*>& states, std::vector<float>& weights, std::vector<UInt8>& selected,
               std::vector<AnimationBlendSource>& sources)
        : m_States(states), m_Weights(weights), m_Selected(selected), m_Sources(sources)
    {
        // The vectors belong to the Animation and keep their memory between samples. The extra
        // element keeps them from being empty.
        m_Weights.resize(states.size() + 1);
        m_Selected.resize(states.size() + 1);
        m_Sources.resize(states.size() + 1);
    }
    int operator()(size_t index, const AnimationBlendSource*& sources)
    {
        const size_t count = m_States.size();
        // The flags are kept as bytes because std::vector<bool> packs bits and could not provide
        // the bool array that ComputeLayerWeights takes.
        bool* selected = reinterpret_cast<bool*>(m_Selected.data());
        bool any = false;
        for (size_t s = 0; s < count; s++)
        {
            const AnimationState* state = m_States[s];
            // The index is the binding's, as each state's curve array runs parallel to m_Bindings.
            selected[s] = Blends(*state) && state->GetCurves() != nullptr && state->GetCurves()[index] != nullptr;
            any = any || selected[s];
        }
        if (!any)
            return 0;
        // Weighting each binding separately has no limit on the number of states, at the cost of
        // repeating the work for every binding.
        ComputeLayerWeights(m_States.data(), int(count), selected, m_Weights.data());
        int picked = 0;
        for (size_t s = 0; s < count; s++)
            if (selected[s])
                m_Sources[size_t(picked++)] = {m_States[s]->GetCurves(), m_States[s]->GetWrappedTime(), m_Weights[s]};
        sources = m_Sources.data();
        return picked;
    }

private:
    const std::vector<AnimationState*>& m_States;
    std::vector<float>& m_Weights;
    std::vector<UInt8>& m_Selected;
    std::vector<AnimationBlendSource>& m_Sources;
};
} // namespace

// Blends the transforms one at a time, then the scalars. Pick returns the number of sources for a
// binding and points sources at them. A channel with no source keeps the value it had.
template<class Pick>
void Animation::BlendAll(Pick& pick)
{
    const AnimationBlendSource* sources = nullptr;
    for (const TransformBlend& blend : m_TransformBlends)
    {
        Tavro::Transform& transform = *blend.transform;
        int count;
        if (blend.rotation >= 0 && (count = pick(size_t(blend.rotation), sources)) > 0)
            transform.GetLocalRotationForAnimation() = BlendRotation(size_t(blend.rotation), sources, count);
        if (blend.position >= 0 && (count = pick(size_t(blend.position), sources)) > 0)
            transform.GetLocalPositionForAnimation() = BlendVector(size_t(blend.position), sources, count);
        if (blend.scale >= 0 && (count = pick(size_t(blend.scale), sources)) > 0)
        {
            transform.GetLocalScaleForAnimation() = BlendVector(size_t(blend.scale), sources, count);
            transform.RecalculateTransformType();
        }
    }
    BlendScalars(pick);
}

// Computes every value before the first one is written. Writing can wake objects that run other
// code and may even clear the bindings, so it is kept out of the loop that samples curves.
template<class Pick>
void Animation::BlendScalars(Pick& pick)
{
    const AnimationBlendSource* sources = nullptr;
    if (m_ScalarBindings.empty())
        return;
    for (size_t slot = 0; slot < m_ScalarBindings.size(); slot++)
    {
        const size_t index = size_t(m_ScalarBindings[slot]);
        const int count = pick(index, sources);
        m_ScalarWritten[slot] = count > 0 ? 1 : 0;
        if (count > 0)
            m_ScalarValues[slot] = BlendScalar(index, sources, count);
    }
    WriteScalarValues();
}

// Writes the values marked by BlendScalars. Floats and bools go straight to their objects or
// scripts, while material values stay marked for WriteMaterialValues. The mark is cleared as each
// value is consumed.
void Animation::WriteScalarValues()
{
    Object* notifyObject = nullptr;
    // The instance data of the script last written to; found again after
    // anything that may run managed code.
    Object* script = nullptr;
    char* scriptData = nullptr;
    bool anyMaterial = false;
    for (size_t slot = 0; slot < m_ScalarBindings.size(); slot++)
    {
        if (m_ScalarWritten[slot] == 0)
            continue;
        const CurveBinding& binding = m_Bindings[size_t(m_ScalarBindings[slot])];
        const UInt32 kind = binding.kind & kBindKindMask;
        if (kind > kBindBool)
        {
            anyMaterial = true;
            continue;
        }
        m_ScalarWritten[slot] = 0;
        const float value = m_ScalarValues[slot];
        const bool isBool = kind == kBindBool;
        if (binding.scriptField)
        {
            if (gScriptFields == nullptr)
                continue;
            // Neighbouring bindings on one script share a single lookup of its instance data.
            if (binding.targetObject != script)
            {
                script = binding.targetObject;
                scriptData = gScriptFields->InstanceData(*static_cast<Tavro::Component*>(script));
            }
            // Without direct access to the instance, each field goes through the slower
            // WriteField.
            if (scriptData == nullptr)
            {
                gScriptFields->WriteField(*static_cast<Tavro::Component*>(script), binding.targetIndex, isBool,
                                          value);
                continue;
            }
            if (binding.targetIndex <= 0)
                continue;
            char* at = scriptData + binding.targetIndex;
            if (isBool)
                *reinterpret_cast<UInt8*>(at) = (value < -0.001f || value > 0.001f) ? 1 : 0;
            else
                std::memcpy(at, &value, sizeof(value));
            continue;
        }
        // Each run of bindings on one object notifies it once, after its
        // last value.
        if (binding.targetObject != notifyObject)
        {
            // For bindings on A, A, B, object A is woken when B is reached and B after the loop.
            // For A, B, A, object A is woken twice.
            if (notifyObject != nullptr)
            {
                // Read before OnAwake, because the reference to the binding may be dead once that
                // call returns.
                Object* bound = binding.targetObject;
                notifyObject->OnAwake(kDefaultAwakeFromLoad);
                // The cached instance data may have moved during the call, so the next script
                // binding looks it up again.
                script = nullptr;
                // The notified object may have destroyed a bound one, which
                // clears the bindings this walk reads.
                if (slot >= m_ScalarBindings.size())
                    return;
                notifyObject = bound;
            }
            else
            {
                notifyObject = binding.targetObject;
            }
        }
        if (isBool)
            *static_cast<UInt8*>(binding.target) = (value < -0.001f || value > 0.001f) ? 1 : 0;
        else
            *static_cast<float*>(binding.target) = value;
    }
    // The last object has no successor to trigger its notice. If this call clears the bindings,
    // WriteMaterialValues finds empty lists and does nothing.
    if (notifyObject != nullptr)
        notifyObject->OnAwake(kDefaultAwakeFromLoad);
    if (anyMaterial)
        WriteMaterialValues();
}

// Gathers the marked values of each material and passes them to the writer in one call, so a
// colour with four animated components needs one write instead of four.
void Animation::WriteMaterialValues()
{
    // Written with target + 1 because the list is empty after ClearBlendSlots, where size() - 1
    // would wrap round to a huge number.
    for (size_t target = 0; target + 1 < m_MaterialSlotStart.size(); target++)
    {
        m_MaterialWriteScratch.clear();
        for (int i = m_MaterialSlotStart[target]; i < m_MaterialSlotStart[target + 1]; i++)
        {
            const size_t slot = size_t(m_MaterialSlots[size_t(i)]);
            if (m_ScalarWritten[slot] == 0)
                continue;
            // Cleared even when there is no writer or renderer, so an old value cannot be written
            // by a later sample.
            m_ScalarWritten[slot] = 0;
            const CurveBinding& binding = m_Bindings[size_t(m_ScalarBindings[slot])];
            m_MaterialWriteScratch.push_back({binding.kind, m_ScalarValues[slot]});
        }
        const MaterialTarget& to = m_MaterialTargets[target];
        if (!m_MaterialWriteScratch.empty() && to.renderer != nullptr && gMaterialWriter != nullptr)
            gMaterialWriter->WriteAll(*to.renderer, to.materialIndex, m_MaterialWriteScratch.data(),
                                      int(m_MaterialWriteScratch.size()));
    }
}

#if defined(__SSE2__)
namespace
{
// The samples of the component being blended: per active state a row of
// three values (rotation, position, scale; the vectors' fourth lane unused)
// per transform blend. Shared by every component, as sampling runs on the
// main thread and a sample's transform pass calls out to nothing.
struct ChannelSample
{
    __m128 value;
};

std::vector<ChannelSample>& ChannelSampleRows()
{
    static std::vector<ChannelSample> rows;
    return rows;
}

// EvaluateSegment on all lanes at once: the same operations on each
// component, so the same results.
inline __m128 EvaluateCubic(__m128 a, __m128 b, __m128 c, __m128 d, float time)
{
    const __m128 x = _mm_set1_ps(time);
    return _mm_add_ps(_mm_mul_ps(_mm_add_ps(_mm_mul_ps(_mm_add_ps(_mm_mul_ps(a, x), b), x), c), x), d);
}

inline __m128 SampleRotation(AnimationCurveQuat& curve, float time)
{
    const CurveCache<Quaternionf>* cache = curve.ClampedSegment(time);
    if (cache == nullptr)
        return _mm_setzero_ps();
    return EvaluateCubic(_mm_loadu_ps(cache->coeff[0].GetPtr()), _mm_loadu_ps(cache->coeff[1].GetPtr()),
                         _mm_loadu_ps(cache->coeff[2].GetPtr()), _mm_loadu_ps(cache->coeff[3].GetPtr()),
                         time - cache->time);
}

inline __m128 SampleVector(AnimationCurveVec3& curve, float time)
{
    const CurveCache<Vector3f>* cache = curve.ClampedSegment(time);
    if (cache == nullptr)
        return _mm_setzero_ps();
    // Four floats from each coefficient but the last, whose three are the
    // top lanes of the four that end with it: no load passes the cache.
    const float* a = cache->coeff[0].GetPtr();
    // Relies on the coefficients being twelve floats in a row. Loading from one float before the
    // last coefficient gives floats 8 to 11, and the shuffle rotates them to 9, 10, 11, 8, so the
    // wanted three land in the first lanes.
    const __m128 last = _mm_loadu_ps(cache->coeff[3].GetPtr() - 1);
    return EvaluateCubic(_mm_loadu_ps(a), _mm_loadu_ps(a + 3), _mm_loadu_ps(a + 6),
                         _mm_shuffle_ps(last, last, _MM_SHUFFLE(0, 3, 2, 1)), time - cache->time);
}

// A state's sample of a curve, read from the curve's last sample when that
// was taken at the same time (the players of one clip in step sample each
// of its curves at one time), and left there otherwise: the same bits either
// way, as the kept value is the one computed here. A vector's fourth lane is
// the time's bits, unused as every fourth lane is.
static_assert(sizeof(CurveSample<Vector3f>) == 4 * sizeof(float), "a kept vector loads as four floats");

inline __m128 SampleRotationKept(AnimationCurveQuat& curve, float time, UInt32 timeBits)
{
    CurveSample<Quaternionf>& kept = curve.GetClampedSample();
    // The bits are compared, not the floats: 0 and -0 count as different times, and a NaN time
    // matches itself.
    if (kept.timeBits == timeBits)
        return _mm_loadu_ps(kept.value.GetPtr());
    const __m128 value = SampleRotation(curve, time);
    _mm_storeu_ps(kept.value.GetPtr(), value);
    kept.timeBits = timeBits;
    return value;
}

inline __m128 SampleVectorKept(AnimationCurveVec3& curve, float time, UInt32 timeBits)
{
    CurveSample<Vector3f>& kept = curve.GetClampedSample();
    if (kept.timeBits == timeBits)
        return _mm_loadu_ps(kept.value.GetPtr());
    const __m128 value = SampleVector(curve, time);
    // This stores four floats into a three-float value and so overwrites timeBits with the unused
    // lane. The assignment of timeBits must therefore come after it.
    _mm_storeu_ps(kept.value.GetPtr(), value);
    kept.timeBits = timeBits;
    return value;
}

// Blended rotations waiting for their normalisation, which runs on four at a
// time: each rotation's square root and division are the slowest steps of a
// blend, and four of them cost what one does. The same operations in the
// same order as NormalizedOrIdentity, so the same results.
class RotationWriter
{
public:
    RotationWriter() : m_Count(0) {}
    // Writes out the last one to three rotations. Until a flush, the transforms still hold their
    // old rotations, so nothing may read them while a writer has some pending, and the output
    // references must stay valid.
    ~RotationWriter() { Flush(); }
    void Add(__m128 sum, Quaternionf& out)
    {
        m_Sums[m_Count] = sum;
        m_Out[m_Count++] = &out;
        if (m_Count == 4)
            Flush();
    }
    void Flush()
    {
        if (m_Count == 0)
            return;
        // Fills the unused places with a copy of the first sum, so the arithmetic never reads
        // uninitialised values. Only m_Count results are stored.
        for (int i = m_Count; i < 4; i++)
            m_Sums[i] = m_Sums[0];
        __m128 x = m_Sums[0], y = m_Sums[1], z = m_Sums[2], w = m_Sums[3];
        // Turns four rotations into one register per component, so each lane handles one rotation;
        // the second transpose turns them back.
        _MM_TRANSPOSE4_PS(x, y, z, w);
        const __m128 squared =
            _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y)), _mm_mul_ps(z, z)), _mm_mul_ps(w, w));
        const __m128 length = _mm_sqrt_ps(squared);
        // False for a length that is too small and also for NaN. A zero sum gives 1 / 0 = infinity
        // and then NaN in the products, which the mask clears: x, y and z become 0 and w becomes
        // 1, the identity.
        const __m128 usable = _mm_cmpge_ps(length, _mm_set1_ps(0.00001f));
        const __m128 scale = _mm_div_ps(_mm_set1_ps(1.0f), length);
        x = _mm_and_ps(usable, _mm_mul_ps(x, scale));
        y = _mm_and_ps(usable, _mm_mul_ps(y, scale));
        z = _mm_and_ps(usable, _mm_mul_ps(z, scale));
        w = _mm_or_ps(_mm_and_ps(usable, _mm_mul_ps(w, scale)), _mm_andnot_ps(usable, _mm_set1_ps(1.0f)));
        _MM_TRANSPOSE4_PS(x, y, z, w);
        const __m128 result[4] = {x, y, z, w};
        for (int i = 0; i < m_Count; i++)
            _mm_storeu_ps(m_Out[i]->GetPtr(), result[i]);
        m_Count = 0;
    }

private:
    __m128 m_Sums[4];
    Quaternionf* m_Out[4];
    int m_Count;
};

// The active states that a channel's mask picks, with their final weights
// and their rows of samples; the last mask's are kept, as runs of channels
// share one.
class RowPicks
{
public:
    RowPicks(AnimationState* const* states, int count, const ChannelSample* rows, size_t rowLength)
        : m_Weights(states, count), m_Rows(rows), m_RowLength(rowLength), m_Mask(0), m_Count(0)
    {
    }
    int Select(UInt32 mask)
    {
        if (mask != m_Mask)
        {
            m_Count = m_Weights.Select(mask);
            for (int k = 0; k < m_Count; k++)
            {
                // Rows lie one after another, one per active state. With 10 transforms a row has
                // 30 places, so state 2 starts at 60 and its position sample for transform 4 is at
                // 60 + 4 * 3 + 1 = 73.
                row[k] = m_Rows + size_t(m_Weights.stateIndex[k]) * m_RowLength;
                weight[k] = m_Weights.weight[k];
            }
            m_Mask = mask;
        }
        return m_Count;
    }
    const ChannelSample* row[Animation::kMaxActiveStates];
    float weight[Animation::kMaxActiveStates];

private:
    MaskWeights m_Weights;
    const ChannelSample* m_Rows;
    size_t m_RowLength;
    UInt32 m_Mask;
    int m_Count;
};

// The weighted sum of the picked states' samples at one place of their rows.
inline Vector3f SumVectors(const RowPicks& picks, size_t at, int count)
{
    __m128 sum = _mm_setzero_ps();
    for (int k = 0; k < count; k++)
        sum = _mm_add_ps(sum, _mm_mul_ps(picks.row[k][at].value, _mm_set1_ps(picks.weight[k])));
    float lanes[4];
    _mm_storeu_ps(lanes, sum);
    return Vector3f(lanes[0], lanes[1], lanes[2]);
}
} // namespace

// Lists which curves each active state has to sample and where each result goes, so the sampling
// loop runs without null tests. Must be rebuilt whenever the masks are, since a mask bit promises
// that the matching place in the row has been filled.
void Animation::BuildSampleEntries()
{
    m_SampleEntries.clear();
    m_SampleStart.clear();
    const size_t blends = m_TransformBlends.size();
    for (int s = 0; s < m_ActiveStateCount; s++)
    {
        void* const* curves = m_ActiveStates[s]->GetCurves();
        const int row = s * int(blends) * 3;
        auto add = [&](int binding, int at) {
            if (binding >= 0 && curves != nullptr && curves[binding] != nullptr)
                m_SampleEntries.push_back({curves[binding], row + at});
        };
        // Two starts are stored per state, rotations first and then vectors, with one closing
        // entry at the end. This split lets BlendActiveTransforms know the curve type without
        // storing it. One state with 2 rotations and 3 vectors gives 0, 2 and 5.
        m_SampleStart.push_back(int(m_SampleEntries.size()));
        for (size_t i = 0; i < blends; i++)
            add(m_TransformBlends[i].rotation, int(i) * 3);
        m_SampleStart.push_back(int(m_SampleEntries.size()));
        for (size_t i = 0; i < blends; i++)
        {
            add(m_TransformBlends[i].position, int(i) * 3 + 1);
            add(m_TransformBlends[i].scale, int(i) * 3 + 2);
        }
    }
    m_SampleStart.push_back(int(m_SampleEntries.size()));
}

// First samples the curves of all active states into rows, then walks the transforms and sums the
// rows by weight. It gives the same results as the transform loop of BlendAll with ActiveSources.
void Animation::BlendActiveTransforms()
{
    const size_t blends = m_TransformBlends.size();
    const int states = m_ActiveStateCount;
    const TransformBlend* const blendData = m_TransformBlends.data();
    const size_t rowLength = blends * 3;
    std::vector<ChannelSample>& rows = ChannelSampleRows();
    // The shared rows only grow. Places without a curve may hold values from an earlier sample or
    // another component; the masks keep them from being read.
    if (rows.size() < rowLength * size_t(states))
        rows.resize(rowLength * size_t(states));
    // State by state, each sample independent of the others: the curves
    // each state samples were listed with the masks.
    ChannelSample* const rowData = rows.data();
    const SampleEntry* const entries = m_SampleEntries.data();
    for (int s = 0; s < states; s++)
    {
        const float time = m_ActiveStates[s]->GetWrappedTime();
        UInt32 timeBits;
        // The bits are copied out once per state, as each curve's kept sample is compared with the
        // same time.
        std::memcpy(&timeBits, &time, sizeof(timeBits));
        const SampleEntry* entry = entries + m_SampleStart[size_t(s) * 2];
        const SampleEntry* const vectors = entries + m_SampleStart[size_t(s) * 2 + 1];
        const SampleEntry* const end = entries + m_SampleStart[size_t(s) * 2 + 2];
        if (timeBits == CurveSample<Vector3f>::kNoSampleTime)
        {
            // The one time whose bits mark an empty sample: nothing kept.
            for (; entry < vectors; entry++)
                rowData[entry->slot].value = SampleRotation(*static_cast<AnimationCurveQuat*>(entry->curve), time);
            for (; entry < end; entry++)
                rowData[entry->slot].value = SampleVector(*static_cast<AnimationCurveVec3*>(entry->curve), time);
            continue;
        }
        for (; entry < vectors; entry++)
            rowData[entry->slot].value =
                SampleRotationKept(*static_cast<AnimationCurveQuat*>(entry->curve), time, timeBits);
        for (; entry < end; entry++)
            rowData[entry->slot].value =
                SampleVectorKept(*static_cast<AnimationCurveVec3*>(entry->curve), time, timeBits);
    }

    RowPicks picks(m_ActiveStates, states, rowData, rowLength);
    RotationWriter rotations;
    for (size_t i = 0; i < blends; i++)
    {
        const TransformBlend& blend = blendData[i];
        Tavro::Transform& transform = *blend.transform;
        const size_t at = i * 3;
        int count;
        if (blend.rotationMask != 0 && (count = picks.Select(blend.rotationMask)) > 0)
        {
            // As BlendRotation: each value added on the side of the sum so
            // far, the dot product summed in the same order. The first value
            // meets an empty sum, whose dot product with it is 0 or NaN and
            // so never below 0: it is added with its weight as it is.
            __m128 sum = _mm_add_ps(_mm_setzero_ps(), _mm_mul_ps(picks.row[0][at].value, _mm_set1_ps(picks.weight[0])));
            // Starts at the second state, as the first was added above.
            for (int k = 1; k < count; k++)
            {
                const __m128 q = picks.row[k][at].value;
                float products[4];
                _mm_storeu_ps(products, _mm_mul_ps(sum, q));
                const float dot = products[0] + products[1] + products[2] + products[3];
                const float weight = dot < 0.0f ? -picks.weight[k] : picks.weight[k];
                sum = _mm_add_ps(sum, _mm_mul_ps(q, _mm_set1_ps(weight)));
            }
            // Passes the address of the local rotation; the value is written when four have
            // gathered or when the writer is destroyed at the end of this function, which is
            // before BlendAdditive reads it.
            rotations.Add(sum, transform.GetLocalRotationForAnimation());
        }
        if (blend.positionMask != 0 && (count = picks.Select(blend.positionMask)) > 0)
            transform.GetLocalPositionForAnimation() = SumVectors(picks, at + 1, count);
        if (blend.scaleMask != 0 && (count = picks.Select(blend.scaleMask)) > 0)
        {
            transform.GetLocalScaleForAnimation() = SumVectors(picks, at + 2, count);
            transform.RecalculateTransformType();
        }
    }
}
#endif

void Animation::BlendActive()
{
    // Made anew for each sample, because it remembers weights and times that change between
    // samples while the masks stay the same.
    ActiveSources sources(m_Bindings, m_ActiveStates, m_ActiveStateCount);
#if defined(__SSE2__)
    BlendActiveTransforms();
    BlendScalars(sources);
#else
    BlendAll(sources);
#endif
}

void Animation::BlendGeneral()
{
    AllSources sources(m_States, m_WeightScratch, m_SelectedScratch, m_SourceScratch);
    BlendAll(sources);
}

// Adds the states of blend mode 1 on top of the pose now in the transforms, so it must run after
// the normal blend. Each state contributes its difference from the curve's first key, scaled by
// its own weight; layers and the other states' weights play no part. Float, bool and material
// curves are not added.
void Animation::BlendAdditive()
{
    std::vector<AnimationState*>& additive = m_AdditiveScratch;
    additive.clear();
    for (AnimationState* state : m_States)
        if (state->GetBlendMode() == 1 && state->GetClip() != nullptr && state->GetEnabled() &&
            state->GetWeight() > 0.0001f && state->GetCurves() != nullptr)
            additive.push_back(state);
    if (additive.empty())
        return;
    for (size_t b = 0; b < m_Bindings.size(); b++)
    {
        const CurveBinding& binding = m_Bindings[b];
        const UInt32 kind = binding.kind & kBindKindMask;
        if (kind != kBindTransformRotation && kind != kBindTransformPosition && kind != kBindTransformScale)
            continue;
        Tavro::Transform* transform = static_cast<Tavro::Transform*>(binding.target);
        Quaternionf rotation = transform->GetLocalRotationForAnimation();
        Vector3f vector = kind == kBindTransformPosition ? transform->GetLocalPositionForAnimation()
                                                         : transform->GetLocalScaleForAnimation();
        bool contributed = false;
        for (AnimationState* state : additive)
        {
            void* curve = state->GetCurves()[b];
            if (curve == nullptr)
                continue;
            // A weight above 1 counts as 1, so a state adds at most its full difference.
            const float w = std::min(std::max(state->GetWeight(), 0.0f), 1.0f);
            if (kind == kBindTransformRotation)
            {
                AnimationCurveQuat& c = *static_cast<AnimationCurveQuat*>(curve);
                // Without keys there is no reference pose to add to.
                if (c.GetKeyCount() == 0)
                    continue;
                // The rotation from the first key to the current sample. It is negated when w is
                // negative, which is the same rotation taken the short way round, so that scaling
                // it does not turn the long way.
                Quaternionf d = Conjugate(c.GetKey(0).value) * c.SampleClamped(state->GetWrappedTime());
                if (d.w < 0.0f)
                    d = -d;
                // Moves from the identity towards d: weight 0 gives (0, 0, 0, 1) and weight 1
                // gives d. With d = (0, 0.6, 0, 0.8) and weight 0.5 the result is (0, 0.3, 0,
                // 0.9), which is no longer of unit length and is normalised before use.
                Quaternionf scaled(w * d.x, w * d.y, w * d.z, 1.0f + (d.w - 1.0f) * w);
                rotation = rotation * NormalizedOrIdentity(scaled);
            }
            else
            {
                AnimationCurveVec3& c = *static_cast<AnimationCurveVec3*>(curve);
                if (c.GetKeyCount() == 0)
                    continue;
                // With a first key of 1, a sample of 3 and a weight of 0.5, this adds 1.
                vector += (c.SampleClamped(state->GetWrappedTime()) - c.GetKey(0).value) * w;
            }
            contributed = true;
        }
        // Leaves transforms that no additive state touched exactly as the normal blend wrote them.
        if (!contributed)
            continue;
        if (kind == kBindTransformRotation)
        {
            transform->GetLocalRotationForAnimation() = NormalizedOrIdentity(rotation);
        }
        else if (kind == kBindTransformPosition)
        {
            transform->GetLocalPositionForAnimation() = vector;
        }
        else
        {
            transform->GetLocalScaleForAnimation() = vector;
            transform->RecalculateTransformType();
        }
    }
}

// The blends assign through references, which tell nobody, so the changes are announced here, once
// per top-most transform. Position and rotation give the mask 3, or 19 when physics is animated
// too.
void Animation::SendTransformChanges()
{
    const int mask = int(m_AnimatedChannels) | (m_AnimatePhysics ? 16 : 0);
    // By index: a listener may destroy a bound object, which empties the
    // list.
    for (size_t i = 0; i < m_AnimatedTransforms.size(); i++)
        m_AnimatedTransforms[i]->SendTransformChanged(mask);
}

// Brings the bindings and the state order up to date, blends, and then announces the result. Both
// updates reset the active set, so they must come before UpdateActiveStates. If an object woken
// during the blend clears the bindings, the remaining steps find empty lists and the next sample
// rebuilds them.
void Animation::SampleInternal()
{
    if (m_DirtyFlags & AnimationState::kRebindDirty)
        RebuildBindings();
    if (m_DirtyFlags & AnimationState::kResortDirty)
        SortStates();
    if (m_Bindings.empty())
        return;
    // False means that there may be more blending states than the fast path can hold. True with a
    // count of 0 skips the normal blend, while additive states are still applied to the pose as it
    // stands.
    if (!UpdateActiveStates())
        BlendGeneral();
    else if (m_ActiveStateCount > 0)
        BlendActive();
    BlendAdditive();
    // Comes last, so that listeners see the finished pose with the additive part included.
    SendTransformChanges();
}
