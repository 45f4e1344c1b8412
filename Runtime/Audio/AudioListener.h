#pragma once

// The ears of the scene: hands its game object's position, velocity and
// orientation to the kit as listener 0, and is the distance reference of
// the audio sources while it is the most recently registered listener.

#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/LinkedList.h"

class AudioListener : public AudioBehaviour
{
    REGISTER_DERIVED_CLASS(AudioListener, AudioBehaviour)
    DECLARE_OBJECT_SERIALIZE(AudioListener)
public:
    AudioListener(MemLabelId label, ObjectCreationMode mode);
    ~AudioListener() override;

    // Registers for "OnDidAddComponent": a filter added to the game object
    // joins the master group at once.
    static void InitializeClass();

    void Update() override;
    void FixedUpdate() override;
    void DoUpdate();
    void ApplyFilters();
    void Cleanup();

    int GetVelocityUpdateMode() const { return m_VelocityUpdateMode; }
    void SetVelocityUpdateMode(int mode) { m_VelocityUpdateMode = mode; }
    const Vector3f& GetLastPosition() const { return m_LastPosition; }

    LinkedListElement<AudioListener>& GetNode() { return m_Node; }

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    int ResolveVelocityUpdateMode();

    Vector3f m_LastPosition;
    int m_VelocityUpdateMode;
    LinkedListElement<AudioListener> m_Node;
};
