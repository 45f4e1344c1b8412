#pragma once

// Keyframe animation writes material curves through the renderer's own
// instances of its materials (made on first write, as scripts' "material"
// does). Installed at start-up.

class AnimationMaterialWriter;

AnimationMaterialWriter& GetMaterialAnimationWriter();
