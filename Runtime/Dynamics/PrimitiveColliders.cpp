/*
 * Sets the height of a CapsuleCollider already on a capsule or cylinder primitive; other types,
 * and primitives without that collider, stay unchanged.
 */
#include "Runtime/Dynamics/PrimitiveColliders.h"

#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Misc/GameObjectQueries.h"

void SetUpPrimitiveColliders(Tavro::GameObject& primitive, int type, const char* meshName)
{
    (void)meshName;
    if (type != kPrimitiveCapsule && type != kPrimitiveCylinder)
        return;
    if (CapsuleCollider* capsule = primitive.QueryComponent<CapsuleCollider>())
        capsule->SetHeight(2.0f);
}
