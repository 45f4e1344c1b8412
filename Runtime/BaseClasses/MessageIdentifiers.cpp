/*
 * Defines the built-in message constants, each adding itself to the register in
 * MessageIdentifier.cpp as its constructor runs, from top to bottom. The arguments are the message
 * name, the option bits, the parameter type and, for some, a script parameter name. Moving a line
 * changes the registration order. A new constant also needs a declaration in the header and a
 * higher count in GetBuiltinMessageCount.
 */
#include "Runtime/BaseClasses/MessageIdentifiers.h"

// The order of these definitions is the registration order.

MessageIdentifier kEnterTrigger("OnTriggerEnter", 1, 56);
MessageIdentifier kExitTrigger("OnTriggerExit", 1, 56);
MessageIdentifier kStayTrigger("OnTriggerStay", 1, 56);
MessageIdentifier kEnterContact("OnCollisionEnter", 1, kMessageParameterCollision);
MessageIdentifier kExitContact("OnCollisionExit", 1, kMessageParameterCollision);
MessageIdentifier kStayContact("OnCollisionStay", 1, kMessageParameterCollision);
MessageIdentifier kJointBreak("OnJointBreak", 1, kMessageParameterFloat);
// Options 0 leaves the kSendToScripts bit clear, although the name reads like a script method.
MessageIdentifier kTransformChanged("OnTransformChanged", 0, kMessageParameterInt);
// The two 1s differ: the first is kSendToScripts, the second an engine class ID as the parameter
// type.
MessageIdentifier kParticleCollisionEvent("OnParticleCollision", 1, 1);
MessageIdentifier kDidModifyValidity("OnDidModifyMeshValidity", 0, 0);
MessageIdentifier kDidDeleteMesh("OnDidModifyMeshDelete", 0, 0);
MessageIdentifier kDidModifyBounds("OnDidModifyMeshBounds", 0, 0);
MessageIdentifier kDidModifyMesh("OnDidModifyMesh", 0, 0);
MessageIdentifier kLayerChanged("OnLayersChanged", 0, 0);
// 2 is kUseNotificationManager alone, so observers get it rather than the message handler.
MessageIdentifier kDidDestroyComponent("OnDestroyedComponent", 2, 0);
// Here the 2 is the parameter's class ID; the options are 0.
MessageIdentifier kDidAddComponent("OnDidAddComponent", 0, 2);
MessageIdentifier kBecameVisible("OnBecameVisible", 1, 0);
MessageIdentifier kBecameInvisible("OnBecameInvisible", 1, 0);
// 5 is 1 + 4, kSendToScripts with kDontSendToDisables: scripts may receive it, but not on disabled
// behaviours.
MessageIdentifier kOnWillRenderObject("OnWillRenderObject", 5, 0);
MessageIdentifier kPreCull("OnPreCull", 5, 0);
MessageIdentifier kPostRender("OnPostRender", 5, 0);
MessageIdentifier kPreRender("OnPreRender", 5, 0);
// MessageData::SetMonoObject puts an argument of this type in scriptingObject, not in the data
// word.
MessageIdentifier kControllerColliderHit("OnControllerColliderHit", 1, kMessageParameterMonoObject);
MessageIdentifier kAnimatorMove("OnAnimatorMove", 1, 0);
MessageIdentifier kAnimatorMoveBuiltin("OnAnimatorMoveBuiltin", 0, kMessageParameterRootMotion);
MessageIdentifier kAnimatorIK("OnAnimatorIK", 1, kMessageParameterInt);
MessageIdentifier kForceRecreateCollider("ForceRecreateCollider", 0, 0);
MessageIdentifier kShiftLightmapIndex("ShiftLightmapIndex", 1, kMessageParameterInt);
// The argument is sent as an int; the fourth string fills scriptParamName, which stays null for
// constants that leave it out.
MessageIdentifier kServerInitialized("OnServerInitialized", 1, kMessageParameterInt, "NetworkPlayer");
MessageIdentifier kPlayerConnected("OnPlayerConnected", 1, kMessageParameterInt, "NetworkPlayer");
MessageIdentifier kConnectedToServer("OnConnectedToServer", 1, 0);
MessageIdentifier kPlayerDisconnected("OnPlayerDisconnected", 1, kMessageParameterInt, "NetworkPlayer");
MessageIdentifier kDisconnectedFromServer("OnDisconnectedFromServer", 1, kMessageParameterInt, "NetworkDisconnection");
MessageIdentifier kConnectionAttemptFailed("OnFailedToConnect", 1, kMessageParameterInt, "NetworkConnectionError");
MessageIdentifier kMasterServerConnectionAttemptFailed("OnFailedToConnectToMasterServer", 1, kMessageParameterInt, "NetworkConnectionError");
MessageIdentifier kDisconnectedFromMasterServer("OnDisconnectedFromMasterServer", 1, kMessageParameterInt, "NetworkDisconnection");
MessageIdentifier kMasterServerEvent("OnMasterServerEvent", 1, kMessageParameterInt, "MasterServerEvent");
MessageIdentifier kLevelWasLoaded("OnLevelWasLoaded", 1, kMessageParameterInt);
MessageIdentifier kApplicationPause("OnApplicationPause", 1, kMessageParameterBool);
MessageIdentifier kApplicationFocus("OnApplicationFocus", 1, kMessageParameterBool);
MessageIdentifier kApplicationQuit("OnApplicationQuit", 1, 0);
MessageIdentifier kTerrainChanged("OnTerrainChanged", 1, kMessageParameterInt, "TerrainChangedFlags");
MessageIdentifier kSetLightmapIndex("SetLightmapIndex", 1, kMessageParameterInt);
MessageIdentifier kDidModifyAnimatorController("OnDidModifyAnimatorController", 0, 0);
MessageIdentifier kDidModifyMotion("OnDidModifyMotion", 0, 0);
MessageIdentifier kDidDeleteAnimationClip("OnDidModifyAnimationClipDelete", 0, 0);
MessageIdentifier kDidVelocityChange("OnDidVelocityChange", 4, kMessageParameterVector3);

int GetBuiltinMessageCount()
{
    // Equals the number of definitions above, from kEnterTrigger to kDidVelocityChange. The
    // compiler does not check it, so it must change with them. A call to this function also makes
    // a linker take this object file from a static library, and with it the constructors that
    // register the messages.
    return 47;
}
