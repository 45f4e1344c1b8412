// Internal calls of TavroEngine.Event, TavroEngine.GUIUtility and
// TavroEngine.GUIClip: the managed faces of the native GUI event, GUI state
// and clip stack.

#include "Runtime/ExportGenerated/BindingsAreas.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"

#include <mutex>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/GUIContentConversion.h"
#include "Runtime/ExportGenerated/NativePointerField.h"
#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/Misc/BuiltinResources.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"

namespace
{
// Records whose managed events were collected: the finalizer thread queues
// them and the main thread frees them between frames, never inside a pass.
std::mutex gReleaseMutex;
// Guarded by gReleaseMutex. A record in this list belongs to it until
// ReleasePendingGUIEventRecords deletes it.
std::vector<GUIEventRecord*> gPendingReleases;

// Gives null both for a null reference and for an event whose pointer field is empty, as it is
// after Event_Cleanup.
GUIEventRecord* Record(ScriptingObjectPtr self)
{
    return self != nullptr ? static_cast<GUIEventRecord*>(GetNativePointerField(self)) : nullptr;
}

// The record of self, or null after raising the null-reference exception.
GUIEventRecord* RecordOrRaise(ScriptingObjectPtr self)
{
    GUIEventRecord* record = Record(self);
    // The raise returns here and the exception unwinds once native code is left, so callers have
    // to test the result before touching the record.
    if (record == nullptr)
        RaiseNullReferenceExceptionFormat("%s", "");
    return record;
}

GUIState& State()
{
    return GetGUIState();
}

// Installed as a callback by RegisterIMGUIBindings, so it can be reached without a scripting
// manager or without the managed method; in both cases it does nothing.
void MakeMasterEventCurrent()
{
    ScriptingManager* scripting = GetScriptingManagerPtr();
    if (scripting == nullptr || scripting->GetCommonClasses().makeMasterEventCurrent == nullptr)
        return;
    ScriptingInvocation invocation(scripting->GetCommonClasses().makeMasterEventCurrent);
    invocation.Invoke();
}

// TavroEngine.Event

void Event_Init(ScriptingObjectPtr self)
{
    // The managed event owns this record through its pointer field until Event_Cleanup moves it to
    // the release queue.
    SetNativePointerField(self, new GUIEventRecord());
}

void Event_InitCopy(ScriptingObjectPtr self, ScriptingObjectPtr other)
{
    // A bad source raises and leaves self without a new record. Otherwise self gets a copy of its
    // own, so that cleaning up one event does not free the record of the other.
    GUIEventRecord* source = RecordOrRaise(other);
    if (source == nullptr)
        return;
    SetNativePointerField(self, new GUIEventRecord(*source));
}

void Event_InitPtr(ScriptingObjectPtr self, void* pointer)
{
    // The pointer is adopted as it is, with no copy. Event_Cleanup later queues it for delete just
    // like a record from Event_Init, so it has to be one that may be deleted that way.
    SetNativePointerField(self, pointer);
}

void QueueRecordRelease(void* record)
{
    // The finalizer thread pushes here while the main thread may be swapping the list out, so the
    // push needs the lock.
    std::lock_guard<std::mutex> lock(gReleaseMutex);
    gPendingReleases.push_back(static_cast<GUIEventRecord*>(record));
}

// Runs on the finalizer thread: the record is only queued here.
void Event_Cleanup(ScriptingObjectPtr self)
{
    // Read directly and not through RecordOrRaise: an event without a record is finalized quietly,
    // with no exception raised on the finalizer thread.
    void* record = GetNativePointerField(self);
    if (record == nullptr)
        return;
    // Cleared first: a second cleanup finds nothing to free.
    SetNativePointerField(self, nullptr);
    QueueRecordRelease(record);
}

void Event_Internal_SetNativeEvent(void* pointer)
{
    // The state refers to this very record and takes no ownership. ReleasePendingGUIEventRecords
    // relies on that when it compares addresses, and a null pointer puts the state back on its own
    // record.
    State().SetCurrentEvent(static_cast<GUIEventRecord*>(pointer));
}

void Event_Use(ScriptingObjectPtr self)
{
    // Using an event overwrites its type in place, so the former type is lost, while the position,
    // button and other fields stay readable.
    if (GUIEventRecord* record = RecordOrRaise(self))
        record->type = kGUIUsed;
}

int Event_get_rawType(ScriptingObjectPtr self)
{
    GUIEventRecord* record = RecordOrRaise(self);
    // The type as stored in the record. Event_get_type passes the same record through the GUI
    // state's filter, so the two can differ for one event.
    return record != nullptr ? (int)record->type : 0;
}

int Event_get_type(ScriptingObjectPtr self)
{
    GUIEventRecord* record = RecordOrRaise(self);
    return record != nullptr ? State().GetFilteredEventType(*record) : 0;
}

void Event_set_type(ScriptingObjectPtr self, int type)
{
    // The number is stored without a range check, and Event_get_rawType hands it back as it was
    // set.
    if (GUIEventRecord* record = RecordOrRaise(self))
        record->type = (UInt32)type;
}

int Event_GetTypeForControl(ScriptingObjectPtr self, int controlID)
{
    GUIEventRecord* record = RecordOrRaise(self);
    // Here the answer also depends on the control: the GUI state gets the ID together with the
    // record, whereas Event_get_type asks for no control in particular.
    return record != nullptr ? State().GetTypeForControl(*record, controlID) : 0;
}

void Event_Internal_GetMousePosition(ScriptingObjectPtr self, Vector2f* out)
{
    // When the record is missing, *out is left as the caller had it; the raised exception is what
    // reports the failure.
    if (GUIEventRecord* record = RecordOrRaise(self))
        *out = record->mousePosition;
}

void Event_INTERNAL_CALL_Internal_SetMousePosition(ScriptingObjectPtr self, const Vector2f* value)
{
    // The vector arrives by pointer and is copied into the record, so the caller's storage need
    // not outlive the call.
    if (GUIEventRecord* record = RecordOrRaise(self))
        record->mousePosition = *value;
}

void Event_Internal_GetMouseDelta(ScriptingObjectPtr self, Vector2f* out)
{
    if (GUIEventRecord* record = RecordOrRaise(self))
        *out = record->delta;
}

void Event_INTERNAL_CALL_Internal_SetMouseDelta(ScriptingObjectPtr self, const Vector2f* value)
{
    if (GUIEventRecord* record = RecordOrRaise(self))
        record->delta = *value;
}

// Makes a getter and a setter for one record field. TYPE is the width managed code sees and STORED
// the width the setter narrows to: keyCode is an int outside but goes through UInt16, so setting
// 65537 stores 1. With no record the getter returns zero after raising, and the setter changes
// nothing.
#define EVENT_PROPERTY(NAME, FIELD, TYPE, STORED)                  \
    TYPE Event_get_##NAME(ScriptingObjectPtr self)                 \
    {                                                              \
        GUIEventRecord* record = RecordOrRaise(self);              \
        return record != nullptr ? (TYPE)record->FIELD : (TYPE)0;  \
    }                                                              \
    void Event_set_##NAME(ScriptingObjectPtr self, TYPE value)     \
    {                                                              \
        if (GUIEventRecord* record = RecordOrRaise(self))          \
            record->FIELD = (STORED)value;                         \
    }
EVENT_PROPERTY(button, button, int, SInt32)
EVENT_PROPERTY(modifiers, modifiers, int, SInt32)
EVENT_PROPERTY(pressure, pressure, float, float)
EVENT_PROPERTY(clickCount, clickCount, int, SInt32)
EVENT_PROPERTY(character, character, UInt16, UInt16)
EVENT_PROPERTY(keyCode, keyCode, int, UInt16)
#undef EVENT_PROPERTY

ScriptingStringPtr Event_get_commandName(ScriptingObjectPtr self)
{
    GUIEventRecord* record = RecordOrRaise(self);
    // The null string is returned when an exception has been raised; a record's own name is always
    // converted to a new managed string.
    return record != nullptr ? ScriptingStringFromStdString(record->GetCommandName()) : nullptr;
}

void Event_set_commandName(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    // The converted string is a temporary that lives to the end of this statement, so its c_str()
    // is valid for the duration of the call and no longer.
    if (GUIEventRecord* record = RecordOrRaise(self))
        record->SetCommandName(ScriptingStringToStdString(name).c_str());
}

// TavroEngine.GUIUtility

int GUIUtility_GetControlID(int hint, int focus)
{
    return State().GetControlID(hint, focus);
}

int GUIUtility_INTERNAL_CALL_Internal_GetNextControlID2(int hint, int focus, const Rectf* rect)
{
    // Differs from GUIUtility_GetControlID in passing the control's rectangle, which managed code
    // supplies by pointer.
    return State().GetControlID(hint, focus, *rect, true);
}

int GUIUtility_GetPermanentControlID()
{
    // Hands out the present value and then advances it: with the counter at 7, two calls return 7
    // and 8. The counter sits in the shared state and not in State(), so all users of that shared
    // state draw from one sequence.
    return GetGUISharedState().nextControlID++;
}

int GUIUtility_Internal_GetHotControl()
{
    // The hot control is kept in the shared state, next to the permanent ID counter, while the
    // keyboard control below belongs to the GUI state that State() returns.
    return GetGUISharedState().hotControl;
}

void GUIUtility_Internal_SetHotControl(int value)
{
    GetGUISharedState().hotControl = value;
}

int GUIUtility_get_keyboardControl()
{
    return State().m_KeyboardControl;
}

void GUIUtility_set_keyboardControl(int value)
{
    State().m_KeyboardControl = value;
}

ScriptingBool GUIUtility_get_mouseUsed()
{
    return State().m_MouseUsed != 0;
}

void GUIUtility_set_mouseUsed(ScriptingBool value)
{
    // Any nonzero value is stored as 1, so the field holds 0 or 1 after this call.
    State().m_MouseUsed = value ? 1 : 0;
}

int GUIUtility_Internal_GetGUIDepth()
{
    return State().m_OnGUIDepth;
}

ScriptingBool GUIUtility_get_textFieldInput()
{
    InputManager* input = GetInputManagerPtr();
    // Without an input manager the answer is false, and the setter below drops its value, so
    // neither call depends on the manager having been created.
    return input != nullptr && input->GetTextFieldInput();
}

void GUIUtility_set_textFieldInput(ScriptingBool value)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetTextFieldInput(value != 0);
}

void GUIUtility_SetDidGUIWindowsEatLastEvent(ScriptingBool value)
{
    GetGUIManager().SetDidWindowsEatLastEvent(value != 0);
}

// Bound with an empty body, so that the managed method still finds a native function when it is
// called.
void GUIUtility_Internal_ExitGUI()
{
}

// Does nothing, but has to stay in the table for the same reason as GUIUtility_Internal_ExitGUI.
void GUIUtility_UpdateUndoName()
{
}

// The built-in skins by number; only number 0, the built-in skin resource,
// is ever filled.
InstanceID gSkins[3] = {0, 0, 0};
const ClassID kMonoBehaviourClass = 114;

// The built-in skin resource's instance ID, 0 when the built-in file has
// none: asked for before every GUI callback, so a missing skin is not an
// error line each time.
InstanceID FindBuiltinSkin()
{
    BuiltinResourceManager& resources = GetBuiltinResourceManager();
    // The 0 is not remembered as a failure: gSkins[0] stays 0, so the next
    // GUIUtility_Internal_LoadSkin call searches again and can succeed once the resources are
    // ready.
    if (!resources.IsReady())
        return 0;
    // Both the class and the full name must match, so an entry of another class under the same
    // name is passed over.
    for (const BuiltinResourceManager::Entry& entry : resources.GetEntries())
        if (entry.classID == kMonoBehaviourClass && std::string(entry.name) == "GameSkin/GameSkin.guiskin")
        {
            // Resolving the pointer checks that the entry really yields an object. The first match
            // ends the search either way, with 0 when the object cannot be had.
            Object* skin = PPtr<Object>(entry.instanceID);
            return skin != nullptr ? entry.instanceID : 0;
        }
    return 0;
}

// Numbers 0 to 2 are accepted and anything else gives null. The second argument is part of the
// managed signature and is not used.
ScriptingObjectPtr GUIUtility_Internal_LoadSkin(int skinNumber, ScriptingObjectPtr)
{
    if (skinNumber < 0 || skinNumber > 2)
        return nullptr;
    // The cached ID is tested on every call, because the object behind it can go away while the ID
    // stays. When it no longer resolves, the search runs again and replaces it.
    if (gSkins[0] == 0 || static_cast<Object*>(PPtr<Object>(gSkins[0])) == nullptr)
        gSkins[0] = FindBuiltinSkin();
    // The search above fills slot 0 whatever number was asked for. With skinNumber 1 the slot
    // still holds 0, so the result is null.
    Object* skin = gSkins[skinNumber] != 0 ? static_cast<Object*>(PPtr<Object>(gSkins[skinNumber])) : nullptr;
    return skin != nullptr ? GetOrCreateScriptingObject(skin) : nullptr;
}

// TavroEngine.GUI

#define GUI_COLOR_PROPERTY(NAME)                                        \
    void GUI_INTERNAL_get_##NAME(ColorRGBAf* value)                     \
    {                                                                   \
        *value = State().m_OnGUIState.NAME;                             \
    }                                                                   \
    void GUI_INTERNAL_set_##NAME(const ColorRGBAf* value)               \
    {                                                                   \
        State().m_OnGUIState.NAME = *value;                             \
    }
// Expands to GUI_INTERNAL_get_color and GUI_INTERNAL_set_color, the names the table in
// RegisterIMGUIBindings expects. The argument is also the field name in m_OnGUIState, so the two
// must stay equal.
GUI_COLOR_PROPERTY(color)
GUI_COLOR_PROPERTY(backgroundColor)
GUI_COLOR_PROPERTY(contentColor)
#undef GUI_COLOR_PROPERTY

ScriptingBool GUI_get_changed()
{
    return State().m_OnGUIState.changed != 0;
}

void GUI_set_changed(ScriptingBool value)
{
    // Stored as 0 or 1, and the getter compares with 0, so managed code gets a plain true or
    // false.
    State().m_OnGUIState.changed = value ? 1 : 0;
}

ScriptingBool GUI_get_enabled()
{
    return State().m_OnGUIState.enabled != 0;
}

void GUI_set_enabled(ScriptingBool value)
{
    // Normalised in the same way as GUI_set_changed.
    State().m_OnGUIState.enabled = value ? 1 : 0;
}

int GUI_get_depth()
{
    return State().m_OnGUIState.depth;
}

void GUI_set_depth(int depth)
{
    State().m_OnGUIState.depth = depth;
}

void GUI_Internal_SetTooltip(ScriptingStringPtr text)
{
    UTF16Text tooltip(ScriptingStringToStdString(text).c_str());
    // One text goes to both tooltips, so GUI_Internal_GetTooltip and GUI_Internal_GetMouseTooltip
    // agree after this call.
    State().m_OnGUIState.SetMouseTooltip(tooltip);
    State().m_OnGUIState.SetTooltip(tooltip);
}

ScriptingStringPtr TooltipString(const UTF16Text* text)
{
    // A missing tooltip and an empty one look the same to managed code: both come back as a null
    // string, not as an empty one.
    if (text == nullptr || text->IsEmpty())
        return nullptr;
    return ScriptingStringFromStdString(text->ToUTF8());
}

ScriptingStringPtr GUI_Internal_GetTooltip()
{
    const GUIOnGUIState& state = State().m_OnGUIState;
    // The choice depends on the pointer and not on the text. A mouse tooltip that exists but is
    // empty is still chosen, and TooltipString then returns null without looking at the ordinary
    // tooltip.
    return TooltipString(state.mouseTooltip != nullptr ? state.mouseTooltip : state.tooltip);
}

ScriptingStringPtr GUI_Internal_GetMouseTooltip()
{
    return TooltipString(State().m_OnGUIState.mouseTooltip);
}

void GUI_SetNextControlName(ScriptingStringPtr name)
{
    // The name is converted to a native string first, and the GUI state keeps the link between
    // names and controls; GUI_FocusControl and GUI_GetNameOfFocusedControl go through the same
    // state.
    State().SetNameOfNextControl(ScriptingStringToStdString(name));
}

ScriptingStringPtr GUI_GetNameOfFocusedControl()
{
    return ScriptingStringFromStdString(State().GetNameOfFocusedControl());
}

void GUI_FocusControl(ScriptingStringPtr name)
{
    State().FocusControl(ScriptingStringToStdString(name));
}

// A style's native pointer, or null after raising the null-reference exception.
const GUIStyle* StyleOrRaise(void* style)
{
    // The raise returns, so a null style still reaches the return below as null and the control
    // functions must test for it.
    if (style == nullptr)
        RaiseNullReferenceExceptionFormat("%s", "");
    return static_cast<const GUIStyle*>(style);
}

void GUI_INTERNAL_CALL_DoLabel(const Rectf* rect, ScriptingObjectPtr content, void* style)
{
    // The content is converted after the style has been accepted, so a call that fails does no
    // conversion and draws nothing.
    if (const GUIStyle* native = StyleOrRaise(style))
        DoLabel(*rect, ConvertToTempGUIContent(content), *native);
}

ScriptingBool GUI_INTERNAL_CALL_DoButton(const Rectf* rect, ScriptingObjectPtr content, void* style)
{
    const GUIStyle* native = StyleOrRaise(style);
    // The && stops at a null style: the button is not run, and false, meaning not pressed, is
    // returned under the raised exception.
    return native != nullptr && DoButton(*rect, ConvertToTempGUIContent(content), *native);
}

ScriptingBool GUI_INTERNAL_CALL_DoToggle(const Rectf* rect, int id, ScriptingBool value, ScriptingObjectPtr content,
                                         void* style)
{
    const GUIStyle* native = StyleOrRaise(style);
    // With no style the toggle keeps the state it came with, so a failed call does not look like a
    // click.
    if (native == nullptr)
        return value;
    return DoToggle(*rect, id, value != 0, ConvertToTempGUIContent(content), *native);
}

ScriptingBool GUI_get_usePageScrollbars()
{
    // A fixed answer; the table registers no setter for it.
    return true;
}

// Does nothing here; it is registered so that the managed call resolves.
void GUI_InternalRepaintEditorWindow()
{
}

// TavroEngine.GUISettings

float GUISettings_Internal_GetCursorFlashSpeed()
{
    // A constant, independent of any settings object.
    return 2.0F;
}

// TavroEngine.GUIClip

GUIEventRecord& CurrentEvent()
{
    // Push, Pop, Reapply and SetMatrix on the clip stack take this record along with the change,
    // whereas the rectangle and point queries do without it. It is looked up anew for each call,
    // since Event_Internal_SetNativeEvent can switch it in between.
    return State().GetCurrentEvent();
}

void GUIClip_INTERNAL_CALL_Push(const Rectf* rect, const Vector2f* scroll, const Vector2f* render,
                                ScriptingBool resetOffset)
{
    // The rectangle and both offsets are dereferenced unconditionally, so managed code has to pass
    // all three.
    State().m_Clip.Push(CurrentEvent(), *rect, *scroll, *render, resetOffset != 0);
}

void GUIClip_Pop()
{
    // Undoes a push for whichever event is current now, so pushes and pops should be paired within
    // the handling of one event.
    State().m_Clip.Pop(CurrentEvent());
}

Rectf GUIClip_GetTopRect()
{
    return State().m_Clip.GetTopRect();
}

Rectf GUIClip_get_topmostRect()
{
    return State().m_Clip.GetTopmostRect();
}

Rectf GUIClip_get_visibleRect()
{
    return State().m_Clip.GetVisibleRect();
}

ScriptingBool GUIClip_get_enabled()
{
    return State().m_Clip.GetEnabled();
}

// The point is both input and result: it is read, converted and written back through the same
// pointer. The other three clip and unclip calls below work the same way.
void GUIClip_INTERNAL_CALL_Clip_Vector2(Vector2f* point)
{
    *point = State().m_Clip.Clip(*point);
}

void GUIClip_INTERNAL_CALL_Unclip_Vector2(Vector2f* point)
{
    *point = State().m_Clip.Unclip(*point);
}

void GUIClip_INTERNAL_CALL_Internal_Clip_Rect(Rectf* rect)
{
    *rect = State().m_Clip.ClipRect(*rect);
}

void GUIClip_INTERNAL_CALL_Unclip_Rect(Rectf* rect)
{
    *rect = State().m_Clip.UnclipRect(*rect);
}

void GUIClip_Reapply()
{
    // Applies the clip to the current event again without a push or a pop, which is of use after
    // the current event has been switched.
    State().m_Clip.Reapply(CurrentEvent());
}

Matrix4x4f GUIClip_GetMatrix()
{
    return State().m_Clip.GetMatrix();
}

void GUIClip_INTERNAL_CALL_SetMatrix(const Matrix4x4f* matrix)
{
    // The matrix goes in through the clip stack and not straight into a field, because the current
    // event is handed over with it.
    State().m_Clip.SetMatrix(CurrentEvent(), *matrix);
}

void GUIClip_Internal_GetAbsoluteMousePosition(Vector2f* out)
{
    *out = State().m_Clip.GetAbsoluteMousePosition();
}
} // namespace

// Belongs on the main thread between frames. Records deleted here may have been current during a
// pass, and GUI code holds plain references to them while it runs.
void ReleasePendingGUIEventRecords()
{
    // Style records have a queue of their own, which is emptied on the same occasion.
    ReleasePendingGUIStyleRecords();
    std::vector<GUIEventRecord*> records;
    {
        std::lock_guard<std::mutex> lock(gReleaseMutex);
        // The swap takes the whole queue and leaves an empty one, so the lock is held briefly and
        // the finalizer thread does not wait for the deletes. A record queued during the loop
        // below stays for the next call.
        records.swap(gPendingReleases);
    }
    for (GUIEventRecord* record : records)
    {
        // A collected event that is still current gives the state its own record back.
        GUIState* state = GetGUIStatePtr();
        // This has to come before the delete, or the state would go on referring to freed memory.
        // The pointer form of the accessor is used because records can still be waiting when there
        // is no GUI state.
        if (state != nullptr && &state->GetCurrentEvent() == record)
            state->SetCurrentEvent(nullptr);
        delete record;
    }
}

size_t GetPendingGUIEventRecordReleaseCount()
{
    // The finalizer thread may be pushing at this moment, so even reading the size takes the lock.
    // The count is a snapshot and leaves out the style records.
    std::lock_guard<std::mutex> lock(gReleaseMutex);
    return gPendingReleases.size();
}

// Meant for one call at start-up: there is no guard, and a repeat would list every name here as
// bound again.
void RegisterIMGUIBindings()
{
    // The dispatch makes the managed master event current through the script runtime.
    SetGUIMakeMasterEventCurrentFunction(MakeMasterEventCurrent);
// Builds the managed name and the function address from the same tokens, so a misspelt entry does
// not compile. The cast to const void* drops the signature, however, so parameter and return types
// have to be kept in step with the managed declarations by hand.
#define CALL(CLASS, NAME) {"TavroEngine." #CLASS "::" #NAME, (const void*)&CLASS##_##NAME}
    // TavroEngine.GUI is split between this table and the one in
    // RegisterGUIRenderingInternalCalls. A name must stand in one of them alone, since the later
    // registration would replace the earlier.
    static const InternalCallEntry kCalls[] = {
        CALL(Event, Init),
        CALL(Event, InitCopy),
        CALL(Event, InitPtr),
        CALL(Event, Cleanup),
        CALL(Event, Internal_SetNativeEvent),
        CALL(Event, Use),
        CALL(Event, get_rawType),
        CALL(Event, get_type),
        CALL(Event, set_type),
        CALL(Event, GetTypeForControl),
        CALL(Event, Internal_GetMousePosition),
        CALL(Event, INTERNAL_CALL_Internal_SetMousePosition),
        CALL(Event, Internal_GetMouseDelta),
        CALL(Event, INTERNAL_CALL_Internal_SetMouseDelta),
        CALL(Event, get_button),
        CALL(Event, set_button),
        CALL(Event, get_modifiers),
        CALL(Event, set_modifiers),
        CALL(Event, get_pressure),
        CALL(Event, set_pressure),
        CALL(Event, get_clickCount),
        CALL(Event, set_clickCount),
        CALL(Event, get_character),
        CALL(Event, set_character),
        CALL(Event, get_keyCode),
        CALL(Event, set_keyCode),
        CALL(Event, get_commandName),
        CALL(Event, set_commandName),
        CALL(GUIUtility, GetControlID),
        CALL(GUIUtility, INTERNAL_CALL_Internal_GetNextControlID2),
        CALL(GUIUtility, GetPermanentControlID),
        CALL(GUIUtility, Internal_GetHotControl),
        CALL(GUIUtility, Internal_SetHotControl),
        CALL(GUIUtility, get_keyboardControl),
        CALL(GUIUtility, set_keyboardControl),
        CALL(GUIUtility, get_mouseUsed),
        CALL(GUIUtility, set_mouseUsed),
        CALL(GUIUtility, Internal_GetGUIDepth),
        CALL(GUIUtility, get_textFieldInput),
        CALL(GUIUtility, set_textFieldInput),
        CALL(GUIUtility, SetDidGUIWindowsEatLastEvent),
        CALL(GUIUtility, Internal_ExitGUI),
        CALL(GUIUtility, UpdateUndoName),
        CALL(GUIUtility, Internal_LoadSkin),
        CALL(GUI, INTERNAL_get_color),
        CALL(GUI, INTERNAL_set_color),
        CALL(GUI, INTERNAL_get_backgroundColor),
        CALL(GUI, INTERNAL_set_backgroundColor),
        CALL(GUI, INTERNAL_get_contentColor),
        CALL(GUI, INTERNAL_set_contentColor),
        CALL(GUI, get_changed),
        CALL(GUI, set_changed),
        CALL(GUI, get_enabled),
        CALL(GUI, set_enabled),
        CALL(GUI, get_depth),
        CALL(GUI, set_depth),
        CALL(GUI, Internal_SetTooltip),
        CALL(GUI, Internal_GetTooltip),
        CALL(GUI, Internal_GetMouseTooltip),
        CALL(GUI, SetNextControlName),
        CALL(GUI, GetNameOfFocusedControl),
        CALL(GUI, FocusControl),
        CALL(GUI, INTERNAL_CALL_DoLabel),
        CALL(GUI, INTERNAL_CALL_DoButton),
        CALL(GUI, INTERNAL_CALL_DoToggle),
        CALL(GUI, get_usePageScrollbars),
        CALL(GUI, InternalRepaintEditorWindow),
        CALL(GUISettings, Internal_GetCursorFlashSpeed),
        CALL(GUIClip, INTERNAL_CALL_Push),
        CALL(GUIClip, Pop),
        CALL(GUIClip, GetTopRect),
        CALL(GUIClip, get_topmostRect),
        CALL(GUIClip, get_visibleRect),
        CALL(GUIClip, get_enabled),
        CALL(GUIClip, INTERNAL_CALL_Clip_Vector2),
        CALL(GUIClip, INTERNAL_CALL_Unclip_Vector2),
        CALL(GUIClip, INTERNAL_CALL_Internal_Clip_Rect),
        CALL(GUIClip, INTERNAL_CALL_Unclip_Rect),
        CALL(GUIClip, Reapply),
        CALL(GUIClip, GetMatrix),
        CALL(GUIClip, INTERNAL_CALL_SetMatrix),
        CALL(GUIClip, Internal_GetAbsoluteMousePosition),
    };
#undef CALL
    // The array overload takes the count from the table's type, so adding an entry above is all a
    // new call needs here.
    RegisterInternalCalls(kCalls);
}
