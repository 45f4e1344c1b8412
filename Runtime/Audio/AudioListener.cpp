/*
 * Hands the position, velocity and axes of a game object's transform to the audio manager, and
 * chains the object's filters onto the master channel group. Update and FixedUpdate both resolve
 * the same velocity mode, and just the one that matches it goes on to DoUpdate. Velocity comes
 * from the distance to the last position, which AddToManager seeds before it registers the
 * listener.
 */
#include "Runtime/Audio/AudioListener.h"

#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"

IMPLEMENT_CLASS(AudioListener, kAudioListenerClassID)
IMPLEMENT_OBJECT_SERIALIZE(AudioListener)

namespace
{
// Vectors no longer than 0.00001 come back as zero, which keeps a division by zero out of the
// listener's axes.
Vector3f Normalized(const Vector3f& v)
{
    float length = Magnitude(v);
    return length > 0.00001f ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
}
} // namespace

AudioListener::AudioListener(MemLabelId label, ObjectCreationMode mode)
    : AudioBehaviour(label, mode), m_LastPosition(0.0f, 0.0f, 0.0f), m_VelocityUpdateMode(0), m_Node(this)
{
}

AudioListener::~AudioListener()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveListener(*this);
    m_Node.RemoveFromList();
}

template<class TransferFunction>
void AudioListener::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

int AudioListener::ResolveVelocityUpdateMode()
{
    // Mode 0 means undecided. The manager answers 1 when this object or a parent has a rigidbody
    // and 2 otherwise, and the answer is kept, so a later change of parent is not noticed until
    // the mode is set to 0 again.
    if (m_VelocityUpdateMode == 0)
    {
        AudioManager* manager = GetAudioManagerPtr();
        m_VelocityUpdateMode = manager != nullptr ? manager->GetAutomaticVelocityUpdateMode(GetGameObjectPtr()) : 2;
    }
    return m_VelocityUpdateMode;
}

void AudioListener::Update()
{
    if (ResolveVelocityUpdateMode() == 2)
        DoUpdate();
}

void AudioListener::FixedUpdate()
{
    if (ResolveVelocityUpdateMode() == 1)
        DoUpdate();
}

void AudioListener::DoUpdate()
{
    Tavro::GameObject* go = GetGameObjectPtr();
    Tavro::Transform* transform = go != nullptr ? go->QueryComponent<Tavro::Transform>() : nullptr;
    AudioManager* manager = GetAudioManagerPtr();
    if (transform == nullptr || manager == nullptr)
        return;
    Vector3f position = transform->GetPosition();
    TimeManager* time = GetTimeManagerPtr();
    float inverseDeltaTime = time != nullptr ? time->GetInvDeltaTime() : 0.0f;
    // A move of 0.5 units at an inverse delta time of 50 gives a velocity of 25 units per second.
    // Without a time manager the factor is 0 and the listener counts as standing still.
    Vector3f velocity = (position - m_LastPosition) * inverseDeltaTime;
    Vector3f up = Normalized(transform->TransformDirection(Vector3f(0.0f, 1.0f, 0.0f)));
    Vector3f forward = Normalized(transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)));
    manager->SetListenerAttributes(position, velocity, up, forward);
    m_LastPosition = position;
}

namespace
{
void ListenerDidAddComponent(void* receiver, int, MessageData&)
{
    static_cast<AudioListener*>(receiver)->ApplyFilters();
}
} // namespace

void AudioListener::InitializeClass()
{
    RegisterMessageCallback(kAudioListenerClassID, kDidAddComponent, ListenerDidAddComponent, kComponentClassID);
}

void AudioListener::ApplyFilters()
{
    // The filters of the game object act on everything through the master group.
    AudioManager* manager = GetAudioManagerPtr();
    Tavro::GameObject* go = GetGameObjectPtr();
    if (manager != nullptr && manager->GetMasterGroup() != nullptr && go != nullptr)
        ChainFilterUnits(*go, *manager->GetMasterGroup());
}

void AudioListener::Cleanup()
{
    if (Tavro::GameObject* go = GetGameObjectPtr())
        CleanupFilterUnits(*go);
}

void AudioListener::AddToManager()
{
    Tavro::GameObject* go = GetGameObjectPtr();
    Tavro::Transform* transform = go != nullptr ? go->QueryComponent<Tavro::Transform>() : nullptr;
    // Without this seed, a listener enabled at x = 100 with a last position of 0 would report a
    // jump of 100 units within its first step.
    if (transform != nullptr)
        m_LastPosition = transform->GetPosition();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddListener(*this);
    ApplyFilters();
}

void AudioListener::RemoveFromManager()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveListener(*this);
}
