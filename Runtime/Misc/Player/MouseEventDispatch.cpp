/*
 * Makes one script call per frame to pass mouse events to the scene, and returns without an error
 * when the switch is off or a manager, the build flag or the method is lacking.
 */
#include "Runtime/Misc/Player/MouseEventDispatch.h"

#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"

namespace
{
// Starts off, so nothing is sent until the host turns it on.
bool gMouseEventDispatchEnabled = false;
}

void SetMouseEventDispatchEnabled(bool enabled)
{
    gMouseEventDispatchEnabled = enabled;
}

void PlayerSendMouseEvents()
{
    if (!gMouseEventDispatchEnabled)
        return;
    BuildSettings* build = GetBuildSettingsPtr();
    ScriptingManager* scripting = GetScriptingManagerPtr();
    if (build == nullptr || !build->GetUsesOnMouseEvents() || scripting == nullptr)
        return;
    ScriptingMethodPtr method = scripting->GetCommonClasses().doSendMouseEvents;
    if (method == nullptr)
        return;
    ScriptingInvocation invocation(method);
    // A press the GUI used does not reach the scene's mouse messages.
    GUIManager* gui = GetGUIManagerPtr();
    // With no GUI manager this passes 0, as for a press the GUI left unused.
    invocation.AddInt(gui != nullptr && gui->GetMouseUsed() ? 1 : 0);
    invocation.AddInt(1);
    invocation.Invoke();
}
