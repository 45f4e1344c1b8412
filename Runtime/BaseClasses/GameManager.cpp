/*
 * Implements the base classes of the engine's managers and ties their destruction to the manager
 * context. The global and level variants add no serialized fields and pass Transfer straight to
 * their parent.
 */
#include "Runtime/BaseClasses/GameManager.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

namespace
{
bool gPlayModeActive = true;
}

bool IsPlayModeActive()
{
    return gPlayModeActive;
}

IMPLEMENT_ABSTRACT_CLASS(GameManager, kGameManagerClassID)

GameManager::GameManager(MemLabelId label, ObjectCreationMode) : Object(label)
{
}

GameManager::~GameManager()
{
    // So that no context slot points at a destroyed manager.
    for (int i = 0; i < ManagerContext::kManagerCount; ++i)
    {
        // The loop goes on after a match, so a manager held by several slots is cleared from each
        // of them.
        if (GetContextManager(i) == this)
            SetContextManager(i, nullptr);
    }
}

IMPLEMENT_ABSTRACT_CLASS(GlobalGameManager, kGlobalGameManagerClassID)
IMPLEMENT_OBJECT_SERIALIZE(GlobalGameManager)

GlobalGameManager::GlobalGameManager(MemLabelId label, ObjectCreationMode mode) : GameManager(label, mode)
{
}

// No serialized fields: every derived manager's routine starts with this.
template<class TransferFunction>
void GlobalGameManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_ABSTRACT_CLASS(LevelGameManager, kLevelGameManagerClassID)
IMPLEMENT_OBJECT_SERIALIZE(LevelGameManager)

LevelGameManager::LevelGameManager(MemLabelId label, ObjectCreationMode mode) : GameManager(label, mode)
{
}

template<class TransferFunction>
void LevelGameManager::Transfer(TransferFunction& transfer)
{
    // Derived level managers build on this call, so the parent's data comes before their own
    // fields.
    Super::Transfer(transfer);
}
