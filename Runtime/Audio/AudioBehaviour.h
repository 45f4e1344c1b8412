#pragma once

// The abstract base of the two audio components that take part in the audio
// manager's per-frame work: AudioSource and AudioListener.

#include "Runtime/GameCode/Behaviour.h"

class AudioBehaviour : public Tavro::Behaviour
{
    REGISTER_DERIVED_CLASS(AudioBehaviour, Behaviour)
public:
    AudioBehaviour(MemLabelId label, ObjectCreationMode mode);
};
