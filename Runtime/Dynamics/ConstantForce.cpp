/*
 * Applies four stored vectors to the rigid body on the same game object whenever the fixed-update
 * list calls FixedUpdate. Being in that list is what makes it run: AddToManager links the node and
 * RemoveFromManager unlinks it. Setters need no notification, since the fields are read afresh in
 * each step.
 */
#include "Runtime/Dynamics/ConstantForce.h"

#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

IMPLEMENT_CLASS(ConstantForce, kConstantForceClassID)
IMPLEMENT_OBJECT_SERIALIZE(ConstantForce)

ConstantForce::ConstantForce(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_Force(Vector3f::zero), m_RelativeForce(Vector3f::zero), m_Torque(Vector3f::zero),
      m_RelativeTorque(Vector3f::zero), m_FixedUpdateNode(this)
{
}

// The node is a member, so it has to leave the list before its memory goes.
ConstantForce::~ConstantForce()
{
    m_FixedUpdateNode.RemoveFromList();
}

template<class TransferFunction>
void ConstantForce::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Force, "m_Force");
    transfer.Transfer(m_RelativeForce, "m_RelativeForce");
    transfer.Transfer(m_Torque, "m_Torque");
    transfer.Transfer(m_RelativeTorque, "m_RelativeTorque");
}

void ConstantForce::Reset()
{
    Super::Reset();
    m_Force = m_RelativeForce = m_Torque = m_RelativeTorque = Vector3f::zero;
}

void ConstantForce::AddToManager()
{
    Tavro::GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, -1);
}

void ConstantForce::RemoveFromManager()
{
    m_FixedUpdateNode.RemoveFromList();
}

// The body is looked up in every step and not cached, so one added or removed in between is
// noticed at the next step.
void ConstantForce::FixedUpdate()
{
    Tavro::GameObject* gameObject = GetGameObjectPtr();
    Rigidbody* body = gameObject != nullptr ? gameObject->QueryComponent<Rigidbody>() : nullptr;
    // Mended: without a rigid body there is nothing to push.
    if (body == nullptr)
        return;
    body->AddForce(m_Force, 0);
    body->AddRelativeForce(m_RelativeForce, 0);
    body->AddTorque(m_Torque, 0);
    body->AddRelativeTorque(m_RelativeTorque, 0);
}
