#pragma once

// The classes of the skinned-mesh area, handed to the class registry as one
// area.
void RegisterDeformationClasses();
