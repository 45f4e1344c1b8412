// The classes of the object model, and the engine's registration of all
// classes: this area's own, then each area's in the order they were handed
// over, then the modules'.

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/Tags.h"

// Each class hands over only its RegisterClass function; the three null slots are the initialize,
// post-initialize and clean-up callbacks.
void RegisterObjectModelClasses()
{
    Object::RegisterClassCallbacks(kGameObjectClassID, Tavro::GameObject::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kComponentClassID, Tavro::Component::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kLevelGameManagerClassID, LevelGameManager::RegisterClass, nullptr, nullptr,
                                   nullptr);
    Object::RegisterClassCallbacks(kGlobalGameManagerClassID, GlobalGameManager::RegisterClass, nullptr, nullptr,
                                   nullptr);
    Object::RegisterClassCallbacks(kGameManagerClassID, GameManager::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kEditorExtensionClassID, EditorExtension::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kTagManagerClassID, TagManager::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kNamedObjectClassID, NamedObject::RegisterClass, nullptr, nullptr, nullptr);
}

// Areas must be handed over before this runs, since the list is walked once and a later one is not
// picked up by this call.
void RegisterAllClasses()
{
    // Set first, so that the upper bound is in place before any class below is recorded.
    RegisterMaximumClassID(kLargestEditorClassID);
    RegisterObjectModelClasses();
    // The loop walks the vector by reference, so an area's routine must not add another area to
    // it: growth could move the elements and invalidate the iterator.
    for (ClassRegistrationAreaFunction* area : GetClassRegistrationAreas())
        area();
    RegisterModuleClasses(nullptr);
}
