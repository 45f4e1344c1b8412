/*
 * Registers the abstract audio behaviour class and forwards construction to Behaviour.
 */
#include "Runtime/Audio/AudioBehaviour.h"

IMPLEMENT_ABSTRACT_CLASS(AudioBehaviour, kAudioBehaviourClassID)

AudioBehaviour::AudioBehaviour(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}
