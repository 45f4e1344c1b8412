/*
 * Keeps the stack of accumulated meta flags for the reference walk and passes each reference,
 * together with the flags on top, to the functor.
 */
#include "Runtime/Serialize/PointerRemapTransfer.h"

PointerRemapTransfer::PointerRemapTransfer(UInt32 options, bool writeBack)
    : m_Functor(nullptr), m_CurrentFlags(0), m_Options(options), m_WriteBack(writeBack)
{
    m_MetaFlags.reserve(4);
    m_MetaFlags.push_back(0);
}

void PointerRemapTransfer::PushMetaFlags(int flags)
{
    m_MetaFlags.push_back(flags | m_MetaFlags.back());
    m_CurrentFlags = m_MetaFlags.back();
}

void PointerRemapTransfer::PopMetaFlags()
{
    // The base entry 0 is never popped, so back() always has an element.
    if (m_MetaFlags.size() > 1)
        m_MetaFlags.pop_back();
    m_CurrentFlags = m_MetaFlags.back();
}

void PointerRemapTransfer::TransferReference(SInt32& instanceID)
{
    if (m_Functor == nullptr)
        return;
    SInt32 newID = m_Functor->GenerateInstanceID(instanceID, m_CurrentFlags);
    if (m_WriteBack)
        instanceID = newID;
}
