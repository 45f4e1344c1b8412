/*
 * Answers which component classes a class requires, which classes may occur more than once on an
 * object, and whether a component may be removed. Two tables keyed by class ID are built from the
 * name lists on the first query and kept until a reset asks for a rebuild. Removal combines the
 * class table with the requirements that scripts declare, which come from the scripting host. The
 * table matches exact class IDs, while the host decides what satisfies a script.
 */
#include "Runtime/Misc/ComponentRequirement.h"

#include <map>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ScriptingHost.h"

namespace
{
bool gBuilt = false;
std::map<ClassID, RequiredComponentSet>* gRequirements = nullptr;
std::set<ClassID>* gMultipleAllowed = nullptr;

// Each pair reads "first requires second". The first name also covers its derived classes, which
// AddComponentRequirement expands; the second is stored as that one class.
const char* const kRequirementPairs[][2] = {
    {"Renderer", "Transform"},
    {"MeshFilter", "Transform"},
    {"ParticleAnimator", "Transform"},
    {"EllipsoidParticleEmitter", "Transform"},
    {"WorldParticleCollider", "Transform"},
    {"ParticleSystem", "Transform"},
    {"ParticleSystemRenderer", "Transform"},
    {"Camera", "Transform"},
    {"Light", "Transform"},
    {"Rigidbody", "Transform"},
    {"GUIElement", "Transform"},
    {"AudioSource", "Transform"},
    {"AudioListener", "Transform"},
    {"AudioReverbZone", "Transform"},
    {"AudioLowPassFilter", "AudioBehaviour"},
    {"AudioEchoFilter", "AudioBehaviour"},
    {"AudioDistortionFilter", "AudioBehaviour"},
    {"AudioReverbFilter", "AudioBehaviour"},
    {"AudioHighPassFilter", "AudioBehaviour"},
    {"AudioChorusFilter", "AudioBehaviour"},
    {"TextMesh", "Transform"},
    {"Collider", "Transform"},
    {"Joint", "Rigidbody"},
    {"ConstantForce", "Rigidbody"},
    {"FlareLayer", "Camera"},
    {"GUILayer", "Camera"},
    {"Halo", "Transform"},
    {"Cloth", "Transform"},
    {"ClothRenderer", "InteractiveCloth"},
    {"SkinnedCloth", "SkinnedMeshRenderer"},
};

// Unlike the pairs above, these names are not expanded to derived classes: a class has to be
// listed itself to be allowed more than once.
const char* const kMultipleAllowed[] = {"HingeJoint",  "FixedJoint", "CharacterJoint", "ConfigurableJoint",
                                        "AudioSource", "Skybox",     "MonoBehaviour",  "NetworkView"};

void EnsureBuilt()
{
    if (!gBuilt)
        BuildComponentRequirements();
}
} // namespace

void AddComponentRequirement(const char* className, const char* requiredClassName)
{
    // The requirement map must already exist, which BuildComponentRequirements sees to before its
    // first call here.
    ClassID classID = Object::ClassNameToClassID(className);
    ClassID required = Object::ClassNameToClassID(requiredClassName);
    // Classes of areas not in this build have no ID: nothing to require.
    if (classID == -1 || required == -1)
        return;
    // The requirement is copied to every derived class found, so a lookup needs just the object's
    // own class ID and no walk up its bases. For "Collider" and "Transform", each collider class
    // found gets Transform in its set. Sets absorb duplicates when a class is reached through
    // several pairs.
    std::vector<ClassID> derived;
    Object::FindDerivedClasses(classID, derived, false);
    for (ClassID id : derived)
        (*gRequirements)[id].insert(required);
    (*gRequirements)[classID].insert(required);
}

void BuildComponentRequirements()
{
    if (gBuilt)
        return;
    gBuilt = true;
    if (gRequirements == nullptr)
        gRequirements = new std::map<ClassID, RequiredComponentSet>();
    if (gMultipleAllowed == nullptr)
        gMultipleAllowed = new std::set<ClassID>();
    // A rebuild starts from empty tables, so requirements added separately after the last build
    // are gone and have to be added again.
    gRequirements->clear();
    gMultipleAllowed->clear();
    for (const auto& pair : kRequirementPairs)
        AddComponentRequirement(pair[0], pair[1]);
    for (const char* name : kMultipleAllowed)
    {
        ClassID id = Object::ClassNameToClassID(name);
        if (id != -1)
            gMultipleAllowed->insert(id);
    }
}

void ResetComponentRequirements()
{
    // Only the flag is cleared; the old tables stay allocated until the next query rebuilds them.
    // That rebuild invalidates references GetRequiredComponents returned earlier.
    gBuilt = false;
}

const RequiredComponentSet& GetRequiredComponents(ClassID classID)
{
    // Classes without an entry share one static empty set, so the returned reference is valid for
    // them too and the lookup adds nothing to the map.
    static const RequiredComponentSet kNone;
    EnsureBuilt();
    auto found = gRequirements->find(classID);
    return found != gRequirements->end() ? found->second : kNone;
}

bool AllowsMultipleComponents(ClassID classID)
{
    EnsureBuilt();
    return gMultipleAllowed->count(classID) != 0;
}

namespace
{
// Whether a script behaviour needs the removed component: one of its
// declared types is satisfied by the removed one and by nothing else left.
bool ScriptNeeds(Tavro::GameObject& go, Tavro::Component& behaviour, Tavro::Component& removed)
{
    ScriptingHost& host = GetScriptingHost();
    int count = host.RequirementCount(behaviour);
    for (int r = 0; r < count; r++)
    {
        // A requirement the removed component does not satisfy cannot be broken by its removal,
        // even if it is unmet already.
        if (!host.RequirementSatisfiedBy(behaviour, r, removed))
            continue;
        bool satisfiedElsewhere = false;
        for (int k = 0; k < go.GetComponentCount() && !satisfiedElsewhere; k++)
        {
            // The behaviour itself is left out as a candidate, so a script cannot meet its own
            // requirement. One other match is enough to end the search.
            Tavro::Component* candidate = go.GetComponentPtrAtIndex(k);
            satisfiedElsewhere = candidate != nullptr && candidate != &removed && candidate != &behaviour &&
                                 host.RequirementSatisfiedBy(behaviour, r, *candidate);
        }
        if (!satisfiedElsewhere)
            return true;
    }
    return false;
}
} // namespace

std::string GetComponentDisplayName(Tavro::Component& component)
{
    if (component.GetClassID() == kMonoBehaviourClassID)
    {
        // A script shows as "Name (Script)"; with an empty name it falls back to the class name.
        std::string name = GetScriptingHost().ScriptName(component);
        if (!name.empty())
            return name + " (Script)";
    }
    return Object::GetClassName(component);
}

bool CanRemoveComponent(Tavro::Component& component, std::string* error)
{
    Tavro::GameObject* go = component.GetGameObjectPtr();
    // A component that is not attached to a game object cannot be removed, and error stays
    // untouched, so callers must not expect a text with every false.
    if (go == nullptr || go->GetComponentIndex(&component) == -1)
        return false;
    if (component.IsDerivedFrom(kTransformClassID))
    {
        if (error != nullptr)
            *error = "Can't destroy Transform component. If you want to destroy the game object please call "
                     "'Destroy' on the game object instead. Destroying the transform component is not allowed.";
        return false;
    }

    // A component depends on the removed one when it requires exactly the
    // removed one's class (a requirement of a base, such as the audio
    // behaviour a filter needs, does not hold a source back) and no other
    // component of that class remains.
    std::string dependants;
    // Every dependant is gathered instead of stopping at the first, so the message names them all.
    // Removing the one Camera beside a FlareLayer and a GUILayer gives "Can't remove Camera
    // because FlareLayer, GUILayer depends on it".
    for (int i = 0; i < go->GetComponentCount(); i++)
    {
        Tavro::Component* other = go->GetComponentPtrAtIndex(i);
        if (other == nullptr || other == &component)
            continue;
        for (ClassID required : GetRequiredComponents(other->GetClassID()))
        {
            if (component.GetClassID() != required)
                continue;
            bool satisfiedElsewhere = false;
            for (int k = 0; k < go->GetComponentCount() && !satisfiedElsewhere; k++)
            {
                Tavro::Component* candidate = go->GetComponentPtrAtIndex(k);
                satisfiedElsewhere = candidate != nullptr && candidate != &component &&
                                     candidate->GetClassID() == component.GetClassID();
            }
            if (satisfiedElsewhere)
                continue;
            if (!dependants.empty())
                dependants += ", ";
            dependants += Object::GetClassName(*other);
            // One unmet requirement is enough; leaving the loop keeps this pass from listing the
            // same component twice.
            break;
        }
        if (other->GetClassID() == kMonoBehaviourClassID && ScriptNeeds(*go, *other, component))
        {
            if (!dependants.empty())
                dependants += ", ";
            dependants += GetComponentDisplayName(*other);
        }
    }
    if (dependants.empty())
        return true;
    if (error != nullptr)
        *error = "Can't remove " + GetComponentDisplayName(component) + " because " + dependants + " depends on it";
    return false;
}
