#pragma once

// What the primitive colliders share: the sources of their serialization
// and the smallest size the kit gets for a radius or a height.

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

// The single-precision value nearest to 1e-5.
const float kSmallestKitSize = 0.00001f;
// Added to a transform mask by a collider whose own centre or axis changed.
const int kColliderCenterChanged = int(0x80000000u);

inline Vector3f LossyScaleOf(Tavro::Component& component)
{
    Tavro::GameObject* gameObject = component.GetGameObjectPtr();
    Tavro::Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Tavro::Transform>() : nullptr;
    return transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f::one;
}
