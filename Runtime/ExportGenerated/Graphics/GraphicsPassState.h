#pragma once

// What TavroEngine.Material.SetPass recorded for the immediate draws that
// follow it (Renderer.Render, Graphics.DrawMeshNow): the shader of the
// material and the channel assignments of the pass. The pass itself is held
// by reference, so reloading or destroying its shader cannot free the
// assignments while the state still names them.

#include "Runtime/BaseClasses/BaseObject.h"

struct ChannelBinding;
namespace Lumerka
{
class Pass;
}

// Records a pass (one reference taken on it; the previous one released).
void SetGraphicsPassState(InstanceID shader, Lumerka::Pass* pass, const ChannelBinding* channels);
// The channel assignments to draw with, or null when no pass was set, the
// pass gave none or its shader no longer exists.
const ChannelBinding* GetGraphicsPassChannels();
// Forgets the pass (at shutdown, before the shader library goes).
void ClearGraphicsPassState();
