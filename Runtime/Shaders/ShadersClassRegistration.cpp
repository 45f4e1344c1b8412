#include "Runtime/Shaders/ShadersClassRegistration.h"

#include "Runtime/Shaders/CGProgram.h"

void RegisterShadersClasses()
{
    Object::RegisterClassCallbacks(kCGProgramClassID, CGProgram::RegisterClass, nullptr, nullptr, nullptr);
}
