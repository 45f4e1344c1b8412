#pragma once

// How an animation asset's constant blob passes through the transfer
// visitors: the stored blob size first, then the constant, read into the
// asset's blob allocator (reserved at the stored size so a loaded blob lies
// in one block) or written with missing records made with their defaults.
//
// The runtime trusts a constant (it indexes without tests), so a read
// constant is checked once, whole: on the first bad value the asset is
// refused with an error and behaves as having no constant. The stream is
// read to the end of the blob either way, so later fields stay in step.

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/kinetrel/memory/ChainedAllocator.h"

template<class Constant, class TransferFunction, class Check>
void TransferConstantBlob(TransferFunction& transfer, kinetrel::memory::ChainedAllocator& allocator,
                          Constant*& constant, UInt32& storedSize, const char* sizeName, const char* constantName,
                          size_t alignment, Check check, Object* owner)
{
    transfer.Transfer(storedSize, sizeName);
    if constexpr (TransferFunction::IsTypeTreeTransfer())
    {
        Constant described;
        transfer.Transfer(described, constantName);
    }
    else if constexpr (TransferFunction::IsRemapPPtrTransfer())
        (void)allocator, (void)constant, (void)alignment, (void)check, (void)owner;
    else
    {
        if constexpr (TransferFunction::IsReading())
        {
            // The stored size only sizes the first block; a size the rest
            // of the object cannot hold is damaged data, never a reservation.
            size_t remaining = transfer.GetCachedReader().GetRemaining();
            if (transfer.HasFailed() || storedSize > remaining)
            {
                transfer.GetCachedReader().ReportCorrupt(
                    FormatToString("Constant of %u bytes in the %zu bytes left", storedSize, remaining).c_str());
                return;
            }
            if (constant == nullptr)
                allocator.Reserve(storedSize);
        }
        if (constant == nullptr)
            constant = kinetrel::memory::Construct<Constant>(allocator, alignment);
        void* previous = transfer.GetUserData();
        transfer.SetUserData(static_cast<kinetrel::memory::Allocator*>(&allocator));
        if (constant != nullptr)
            transfer.Transfer(*constant, constantName);
        else
        {
            Constant spare;
            transfer.Transfer(spare, constantName);
        }
        transfer.SetUserData(previous);
        if constexpr (TransferFunction::IsReading())
        {
            const char* reason = "its data is truncated";
            if (constant != nullptr && (transfer.HasFailed() || !check(constant, reason)))
            {
                ErrorStringObject(FormatToString("The %s '%s' is refused and stays empty: %s",
                                                 Object::GetClassName(*owner).c_str(), owner->GetName(), reason)
                                      .c_str(),
                                  owner);
                constant = nullptr;
                allocator.Release();
            }
        }
    }
}
