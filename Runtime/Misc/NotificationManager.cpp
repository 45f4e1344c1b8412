#include "Runtime/Misc/NotificationManager.h"

#include <set>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

IMPLEMENT_CLASS(NotificationManager, kNotificationManagerClassID)
IMPLEMENT_OBJECT_SERIALIZE(NotificationManager)

NotificationManager::NotificationManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_NextSerial(0)
{
    // Numbers the notification messages by name and stores each one's index
    // in its registered identifier.
    m_Tables.resize(InitializeNotificationIdentifiers().size());
}

template<class TransferFunction>
void NotificationManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

NotificationManager::Table* NotificationManager::TableOf(const MessageIdentifier& message)
{
    if (message.messageID < 0 || (size_t)message.messageID >= m_Tables.size())
        return nullptr;
    return &m_Tables[(size_t)message.messageID];
}

void NotificationManager::AddObserver(const MessageIdentifier& message, Callback* callback, void* receiver,
                                      Object* target)
{
    Table* table = TableOf(message);
    if (table == nullptr || callback == nullptr)
        return;
    InstanceID key = target != nullptr ? target->GetInstanceID() : 0;
    // Equal keys keep insertion order in a multimap.
    table->insert(std::make_pair(key, Observer{receiver, callback, m_NextSerial++}));
}

bool NotificationManager::RemoveObserver(const MessageIdentifier& message, void* receiver)
{
    Table* table = TableOf(message);
    if (table == nullptr)
        return false;
    bool removed = false;
    for (Table::iterator i = table->begin(); i != table->end();)
    {
        if (i->second.receiver == receiver)
        {
            i = table->erase(i);
            removed = true;
        }
        else
            ++i;
    }
    return removed;
}

void NotificationManager::PostNotification(const MessageIdentifier& message, Object* target)
{
    Table* table = TableOf(message);
    if (table == nullptr)
        return;
    InstanceID key = target != nullptr ? target->GetInstanceID() : 0;
    // Callbacks may add or remove observers: each one set out to be called is
    // looked up again by its serial before the call.
    std::vector<unsigned> serials;
    auto range = table->equal_range(key);
    for (Table::iterator i = range.first; i != range.second; ++i)
        serials.push_back(i->second.serial);
    for (unsigned serial : serials)
    {
        auto now = table->equal_range(key);
        for (Table::iterator i = now.first; i != now.second; ++i)
        {
            if (i->second.serial != serial)
                continue;
            Observer observer = i->second;
            observer.callback(target, observer.receiver);
            break;
        }
    }
}

NotificationManager* GetNotificationManagerPtr()
{
    Object* manager = GetContextManager(ManagerContext::kNotificationManager);
    return manager != nullptr && manager->IsDerivedFrom(kNotificationManagerClassID)
               ? static_cast<NotificationManager*>(manager)
               : nullptr;
}

namespace
{
// Made only by GetNotificationManager while slot 12 is empty; lives until
// the process ends.
NotificationManager* gStandInManager = nullptr;
} // namespace

NotificationManager& GetNotificationManager()
{
    if (NotificationManager* manager = GetNotificationManagerPtr())
        return *manager;
    // The slot was dereferenced as it was, empty or not; a caller before
    // start-up crashed.
    if (gStandInManager == nullptr)
        gStandInManager = new NotificationManager(kMemBaseObject, kCreateOnMainThread);
    return *gStandInManager;
}

void PostComponentDestroyedNotification(Tavro::Component& component)
{
    // Observers that registered with the stand-in before start-up filled
    // the slot are told as well as those of the manager in the slot.
    NotificationManager* manager = GetNotificationManagerPtr();
    if (manager != nullptr)
        manager->PostNotification(kDidDestroyComponent, &component);
    if (gStandInManager != nullptr && gStandInManager != manager)
        gStandInManager->PostNotification(kDidDestroyComponent, &component);
}

void SendMessageToComponentList(LinkedList<Object>& list, const MessageIdentifier& message)
{
    // Every element is moved to a side list before its owner is told, so the
    // walk never follows a link that the owner just undid, and every owner is
    // told once. Elements that join the list during the walk are told after
    // the others; all that are still linked end in the list in order.
    LinkedList<Object> pending;
    LinkedList<Object> told;
    // An owner that links its element again is not told twice.
    std::set<const void*> toldElements;
    pending.append(list);
    const MessageHandler& handler = GetMessageHandler();
    MessageData data;
    while (!pending.empty())
    {
        LinkedList<Object>::Element& element = *pending.begin();
        told.push_back(element);
        if (!toldElements.insert(&element).second)
            continue;
        Object* owner = element.GetData();
        if (owner != nullptr)
        {
            ClassID classID = owner->GetClassID();
            if (handler.HasMessageCallback(classID, message.messageID))
                handler.HandleMessage(owner, classID, message.messageID, data);
        }
        // What an owner added is told in its turn.
        pending.append(list);
    }
    list.append(told);
}
