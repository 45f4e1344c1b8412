#pragma once

// A timed event of an animation clip: the script function to call and the
// parameter it gets. Clips keep their events sorted by time.

#include <string>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/SerializeTraits.h"

class AnimationState;

struct AnimationEvent
{
    float time = 0.0f;
    std::string functionName;
    // The string parameter (a script's "data" and "stringParameter").
    std::string data;
    PPtr<Object> objectReferenceParameter;
    float floatParameter = 0.0f;
    int intParameter = 0;
    int messageOptions = 0;
    // The state whose clip is calling the event's function, set only for
    // the length of that call; never stored.
    AnimationState* firingState = nullptr;

    DECLARE_SERIALIZE(AnimationEvent)
};

template<class TransferFunction>
void AnimationEvent::Transfer(TransferFunction& transfer)
{
    TRANSFER(time);
    TRANSFER(functionName);
    TRANSFER(data);
    TRANSFER(objectReferenceParameter);
    TRANSFER(floatParameter);
    transfer.TransferWithTypeString(intParameter, "intParameter", "int");
    transfer.TransferWithTypeString(messageOptions, "messageOptions", "int");
}
