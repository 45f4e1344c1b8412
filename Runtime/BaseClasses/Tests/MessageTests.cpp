/*
 * Checks how messages are numbered, which classes handle them and in what order a send reaches the
 * components of a game object. The handler functions append strings to the shared gReceived list,
 * and the tests compare that list with the expected sequence. SetUp resets this shared state but
 * does not build the handler tables: a test that sends or queries messages calls Build first,
 * which registers the callbacks and then builds the tables from them. Tests about numbering alone
 * work without it.
 */
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/Tests/ComponentTestSupport.h"

using Tavro::Component;
using Tavro::GameObject;

namespace
{

// Filled in call order by the handlers below, across all receivers, so its content shows both who
// was reached and when.
std::vector<std::string> gReceived;

// The receiver arrives as an untyped pointer to the Object. It is cast to Object first and only
// then down to the component, instead of straight from void.
void RecordLayers(void* receiver, int, MessageData&)
{
    gReceived.push_back(static_cast<RecordingComponent*>(static_cast<Object*>(receiver))->label + ":layers");
}
// Registered for the quit message on the subclass. In the expected lists "layers own" therefore
// marks a quit taken by the subclass's own handler, where the inherited one would have written
// "quit".
void RecordLayersOwn(void* receiver, int, MessageData&)
{
    gReceived.push_back(static_cast<RecordingComponent*>(static_cast<Object*>(receiver))->label + ":layers own");
}
void RecordQuit(void* receiver, int, MessageData&)
{
    gReceived.push_back(static_cast<RecordingComponent*>(static_cast<Object*>(receiver))->label + ":quit");
}
// Adds the parameter to the text, so a test sees that the value arrived along with the call.
void RecordPause(void* receiver, int, MessageData& data)
{
    gReceived.push_back(static_cast<RecordingComponent*>(static_cast<Object*>(receiver))->label + ":pause " +
                        (data.GetBool() ? "true" : "false"));
}
// Serves any message of the script-like class, so it records the name looked up from the ID. It
// writes no label, since it does not look at its receiver.
void Generic(void*, int messageID, MessageData&)
{
    gReceived.push_back(std::string("generic:") + GetMessageHandler().GetMessageName(messageID));
}
// The answer CanHandleGeneric gives. A test can turn it off without building the handler again.
bool gScriptHasMethod = true;
bool CanHandleGeneric(void*, int, MessageData&)
{
    return gScriptHasMethod;
}
// Takes an int for a message that carries a float. The body is empty because only its registration
// is of interest: building has to report the mismatch.
void JointBreakAsInt(void*, int, MessageData&) {}

// A handler for "OnDidAddComponent" that adds one more component, once.
int gAddsLeft = 0;
void AddAnother(void* receiver, int, MessageData&)
{
    RecordingComponent* self = static_cast<RecordingComponent*>(static_cast<Object*>(receiver));
    gReceived.push_back(self->label + ":did add");
    // Counted down before the nested add, so the nested call already sees 0 and stops. Starting
    // from 1, the four calls of the test leave 0, -1, -2 and -3, and only the first of them adds a
    // component.
    if (gAddsLeft-- > 0)
    {
        RecordingComponent* added = Object::Produce<RecordingComponent>();
        added->label = "added";
        self->GetGameObject().AddComponentInternal(added);
    }
}

class MessageTest : public ::testing::Test
{
protected:
    // The globals are reset here because they outlive a test. Otherwise one test's received
    // strings or a switched-off gScriptHasMethod would carry over into the next.
    void SetUp() override
    {
        InitializeClassRegistryForTests(RegisterTestComponentClasses);
        TestHierarchy::Install();
        gReceived.clear();
        gAddsLeft = 0;
        gScriptHasMethod = true;
    }
    void TearDown() override { SetGameObjectServices(nullptr); }

    // The log text produced while the tables were built. It stays empty until Build has run.
    std::string mismatchReport;

    // Registration has to be finished before BuildMessageHandler, which works from the registered
    // callbacks. The adder is off by default because it records a line whenever a component is
    // added.
    void Build(bool withAdder = false)
    {
        RegisterMessageCallback(kRecordingComponentClassID, kLayerChanged, RecordLayers, 0);
        RegisterMessageCallback(kRecordingComponentClassID, kApplicationQuit, RecordQuit, 0);
        RegisterMessageCallback(kRecordingComponentClassID, kApplicationPause, RecordPause, kMessageParameterBool);
        // The subclass gets its own quit handler but none for layers or pause, so the tests can
        // tell an overriding handler from inherited ones.
        RegisterMessageCallback(kRecordingSubComponentClassID, kApplicationQuit, RecordLayersOwn, 0);
        RegisterAllMessagesCallback(kScriptLikeComponentClassID, Generic, CanHandleGeneric);
        RegisterMessageCallback(kMismatchComponentClassID, kJointBreak, JointBreakAsInt, kMessageParameterInt);
        if (withAdder)
            RegisterMessageCallback(kRecordingComponentClassID, kDidAddComponent, AddAnother, kComponentClassID);
        // Parameter mismatches are logged during the build, so the capture has to be in place
        // before it. The text is copied out because the capture ends with this function.
        LogCapture quiet;
        BuildMessageHandler();
        mismatchReport = quiet.Text();
    }
};

} // namespace

TEST_F(MessageTest, MessagesAreNumberedByName)
{
    // The IDs follow the order of the names, from "ForceRecreateCollider" at 0 to
    // "ShiftLightmapIndex" at 45. A new message therefore shifts the IDs of the names sorted after
    // it, and this table has to be adjusted.
    struct Case
    {
        const char* name;
        int id;
    };
    const Case cases[] = {
{"OnTriggerEnter", 40},
{"OnTriggerExit", 41},
{"OnTriggerStay", 42},
{"OnCollisionEnter", 9},
{"OnCollisionExit", 10},
{"OnCollisionStay", 11},
{"OnJointBreak", 27},
{"OnTransformChanged", 39},
{"OnParticleCollision", 31},
{"OnDidModifyMeshValidity", 20},
{"OnDidModifyMeshDelete", 19},
{"OnDidModifyMeshBounds", 18},
{"OnDidModifyMesh", 17},
{"OnLayersChanged", 28},
{"OnDidAddComponent", 14},
{"OnBecameVisible", 8},
{"OnBecameInvisible", 7},
{"OnWillRenderObject", 43},
{"OnPreCull", 35},
{"OnPostRender", 34},
{"OnPreRender", 36},
{"OnControllerColliderHit", 13},
{"OnAnimatorMove", 2},
{"OnAnimatorMoveBuiltin", 3},
{"OnAnimatorIK", 1},
{"ForceRecreateCollider", 0},
{"ShiftLightmapIndex", 45},
{"OnServerInitialized", 37},
{"OnPlayerConnected", 32},
{"OnConnectedToServer", 12},
{"OnPlayerDisconnected", 33},
{"OnDisconnectedFromServer", 24},
{"OnFailedToConnect", 25},
{"OnFailedToConnectToMasterServer", 26},
{"OnDisconnectedFromMasterServer", 23},
{"OnMasterServerEvent", 30},
{"OnLevelWasLoaded", 29},
{"OnApplicationPause", 5},
{"OnApplicationFocus", 4},
{"OnApplicationQuit", 6},
{"OnTerrainChanged", 38},
{"SetLightmapIndex", 44},
{"OnDidModifyAnimatorController", 16},
{"OnDidModifyMotion", 21},
{"OnDidModifyAnimationClipDelete", 15},
{"OnDidVelocityChange", 22},
    };
    const MessageHandler& handler = GetMessageHandler();
    EXPECT_EQ(46, handler.GetMessageCount());
    // Looked up in both directions, so a name and its ID have to agree with each other as well as
    // with the table.
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.id, handler.MessageNameToIndex(c.name)) << c.name;
        EXPECT_STREQ(c.name, handler.GetMessageName(c.id));
    }
    // The global identifiers carry the same number as the tables; senders pass these objects, not
    // names.
    EXPECT_EQ(0, kForceRecreateCollider.messageID);
    EXPECT_EQ(45, kShiftLightmapIndex.messageID);
    EXPECT_EQ(kMessageParameterFloat, handler.GetMessageParameterType(kJointBreak.messageID));
    EXPECT_STREQ("NetworkPlayer", handler.GetMessageIdentifier(kPlayerConnected.messageID).scriptParamName);

    // The notification is numbered apart.
    EXPECT_EQ(-1, handler.MessageNameToIndex("OnDestroyedComponent"));
    std::vector<MessageIdentifier> notifications = InitializeNotificationIdentifiers();
    ASSERT_EQ(1u, notifications.size());
    EXPECT_STREQ("OnDestroyedComponent", notifications[0].messageName);
    // Notifications count from 0 on their own, so this ID equals that of kForceRecreateCollider. A
    // number alone does not tell the two kinds apart.
    EXPECT_EQ(0, kDidDestroyComponent.messageID);
}

TEST_F(MessageTest, ConflictingDefinitionsAreReportedAndTheFirstStays)
{
    // Constructing an identifier also puts its address on the registered list. These two repeat
    // existing names, one with another parameter type and one with other options.
    MessageIdentifier* otherParameter = new MessageIdentifier("OnJointBreak", 1, kMessageParameterInt);
    MessageIdentifier* otherOptions = new MessageIdentifier("OnLayersChanged", 1);
    {
        LogCapture log;
        // Runs the numbering again over the enlarged list; this is where the conflicts are noticed
        // and logged.
        GetMessageHandler().InitializeMessageIdentifiers();
        EXPECT_TRUE(log.Contains("There are conflicting definitions of the message: OnJointBreak. The parameter of "
                                 "one message has to be the same across all definitions of that message."));
        EXPECT_TRUE(log.Contains("There are conflicting options of the message: OnLayersChanged"));
    }
    // The values are still those of the first definitions, float and options 0, not the int and
    // the 1 added above.
    EXPECT_EQ(kMessageParameterFloat, GetMessageHandler().GetMessageParameterType(kJointBreak.messageID));
    EXPECT_EQ(0, GetMessageHandler().GetMessageIdentifier(kLayerChanged.messageID).options);
    std::vector<MessageIdentifier*>& registered = MessageIdentifier::GetRegisteredMessages();
    // Both addresses must leave the list before the objects are deleted, or a later pass over the
    // list would read freed memory.
    registered.erase(std::remove(registered.begin(), registered.end(), otherParameter), registered.end());
    registered.erase(std::remove(registered.begin(), registered.end(), otherOptions), registered.end());
    delete otherParameter;
    delete otherOptions;
}

TEST_F(MessageTest, TheBitMatrixFollowsHandlersOptionsAndParameterTypes)
{
    Build();
    // The handler's own parameter type is named first, the message's second. The rejected handler
    // leaves no bit, which the kMismatchComponentClassID row below checks.
    EXPECT_NE(std::string::npos, mismatchReport.find("The message: OnJointBreak in the class with classID: 213 uses a parameter type that "
                             "is different from the message's parameter type: 100000 != 100002."));
    const MessageHandler& handler = GetMessageHandler();
    struct Case
    {
        ClassID classID;
        const MessageIdentifier* message;
        bool handled;
    };
    const Case cases[] = {
        {kRecordingComponentClassID, &kLayerChanged, true},
        {kRecordingComponentClassID, &kPreRender, false},
        // Inherited from the parent class.
        {kRecordingSubComponentClassID, &kLayerChanged, true},
        // A generic handler only gets what scripts may receive.
        {kScriptLikeComponentClassID, &kPreRender, true},
        {kScriptLikeComponentClassID, &kApplicationQuit, true},
        {kScriptLikeComponentClassID, &kLayerChanged, false},
        {kScriptLikeComponentClassID, &kDidAddComponent, false},
        {kMismatchComponentClassID, &kJointBreak, false},
        {kComponentClassID, &kLayerChanged, false},
        // Outside the matrix.
        {-1, &kLayerChanged, false},
        {5000, &kLayerChanged, false},
    };
    // The last two class IDs, one negative and one too large, must simply give false. The base
    // component class gives false as well, since handlers are inherited by subclasses and not
    // passed up to parents.
    for (const Case& c : cases)
        EXPECT_EQ(c.handled, handler.HasMessageCallback(c.classID, c.message->messageID))
            << c.classID << " " << c.message->messageName;
}

TEST_F(MessageTest, SendsReachHandlingComponentsInListOrder)
{
    Build();
    GameObject* go = MakeGameObject("Receiver", {"first"});
    ScriptLikeComponent* script = Object::Produce<ScriptLikeComponent>();
    go->AddComponentInternal(script);
    RecordingSubComponent* sub = Object::Produce<RecordingSubComponent>();
    sub->label = "sub";
    go->AddComponentInternal(sub);
    // Starts the list empty so that only the sends below are compared.
    gReceived.clear();

    MessageData none;
    go->SendMessageToComponents(kLayerChanged, none);
    go->SendMessageToComponents(kApplicationQuit, none);
    MessageData pause;
    pause.SetBool(true);
    go->SendMessageToComponents(kApplicationPause, pause);
    // Layers skip the script, whose generic handler does not get that message. Quit reaches all
    // three, with the subclass using its own handler. Pause reaches all three too, with the
    // subclass using the inherited one.
    const std::vector<std::string> expected = {"first:layers",      "sub:layers",     "first:quit",
                                               "generic:OnApplicationQuit", "sub:layers own", "first:pause true",
                                               "generic:OnApplicationPause", "sub:pause true"};
    EXPECT_EQ(expected, gReceived);

    gReceived.clear();
    sub->SendMessageToSelf(kApplicationQuit, none);
    // Sent by way of the script, which does not handle layers itself. The message still goes to
    // the whole game object, so "first" and "sub" answer, whereas the send to self before it
    // reached "sub" alone.
    script->SendMessageToGameObject(kLayerChanged, none);
    EXPECT_EQ((std::vector<std::string>{"sub:layers own", "first:layers", "sub:layers"}), gReceived);

    // The layer and tag setters announce themselves.
    gReceived.clear();
    go->SetLayer(3);
    go->SetTag(kPlayerTag);
    // Two setters times the two components that handle the layers message gives 4; the script adds
    // nothing.
    EXPECT_EQ(4u, gReceived.size());
    DestroyGameObject(go);
}

TEST_F(MessageTest, ComponentsAddedDuringASendAreReached)
{
    Build(true);
    GameObject* go = MakeGameObject("Adder", {});
    // Permits a single extra component; the handler uses this up on its first call.
    gAddsLeft = 1;
    RecordingComponent* first = Object::Produce<RecordingComponent>();
    first->label = "first";
    // The rest happens inside this call, since the handler adds the second component while the
    // first one's send is still under way. The second "first:did add" is the first component
    // hearing about the new one.
    go->AddComponentInternal(first);
    // "first" hears of itself, adds "added", which hears of itself and of
    // nothing else; then "first"'s send reaches "added" as well.
    const std::vector<std::string> expected = {"first:did add", "first:did add", "added:did add", "added:did add"};
    EXPECT_EQ(expected, gReceived);
    EXPECT_EQ(2, go->GetComponentCount());
    DestroyGameObject(go);
}

TEST_F(MessageTest, CanHandleMessageAsksGenericHandlers)
{
    Build();
    GameObject* scripted = MakeGameObject("Scripted", {});
    scripted->AddComponentInternal(Object::Produce<ScriptLikeComponent>());
    GameObject* plain = MakeGameObject("Plain", {"p"});

    EXPECT_TRUE(scripted->CanHandleMessage(kPreRender));
    // Only the answer changes, the tables do not. CanHandleMessage must therefore ask the generic
    // handler at the time of the query instead of relying on the class's bit.
    gScriptHasMethod = false;
    EXPECT_FALSE(scripted->CanHandleMessage(kPreRender));
    EXPECT_FALSE(scripted->CanHandleMessage(kLayerChanged));
    // A specific handler always agrees.
    EXPECT_TRUE(plain->CanHandleMessage(kLayerChanged));
    EXPECT_FALSE(plain->CanHandleMessage(kPreRender));
    DestroyGameObject(scripted);
    DestroyGameObject(plain);
}

// Uses no fixture, since the value holder works without registered classes or a built handler.
TEST(MessageData, CarriesEachParameterKind)
{
    MessageData data;
    data.SetFloat(2.5f);
    EXPECT_EQ(kMessageParameterFloat, data.type);
    EXPECT_EQ(2.5f, data.GetFloat());
    data.SetInt(-7);
    EXPECT_EQ(-7, data.GetInt());
    data.SetBool(true);
    // Looks at the raw field: a true bool is kept as 1.
    EXPECT_EQ(1, data.data);
    float vector[3] = {1, 2, 3};
    data.SetPointer(kMessageParameterVector3, vector);
    // Compares addresses, not elements. The data carries the pointer it was given, so the array
    // has to outlive its use.
    EXPECT_EQ(vector, data.GetPointer());
}

namespace
{
// Lists the component under a stored entry, as a file gives it: its ID and
// the class the file records beside it.
void ListStored(GameObject& go, Component& component, ClassID recorded)
{
    // The component's owner is set to match the list, so the recorded class is the one thing that
    // can be wrong. It is stored unchecked, which lets a test make the entry and the component
    // disagree.
    component.SetGameObjectInternal(&go);
    GameObject::ComponentPair entry(recorded, TaggedObjectPtr<Component>());
    entry.second.SetTaggedInstanceID(component.GetInstanceID());
    go.GetComponentContainerInternal().push_back(entry);
}
} // namespace

// A stored entry whose file records another class than its component's is
// corrected as the dispatch resolves it, and the message goes by the
// component's own class: not to a script's generic handler for a plain
// component, nor to a handler of the recorded class for a component that
// has none.
TEST_F(MessageTest, AStoredEntryRecordedAsAnotherClassIsDeliveredOnItsComponentsOwnClass)
{
    Build();
    GameObject* go = MakeGameObject("Stored", {});
    RecordingComponent* recording = Object::Produce<RecordingComponent>();
    recording->label = "recording";
    // The two entries err in opposite ways: this one records a class with a generic handler for a
    // component that has a specific one, the next records a handled class for a component without
    // a quit handler.
    ListStored(*go, *recording, kScriptLikeComponentClassID);
    MismatchComponent* mismatch = Object::Produce<MismatchComponent>();
    ListStored(*go, *mismatch, kRecordingComponentClassID);
    gReceived.clear();

    LogCapture log;
    MessageData none;
    go->SendMessageToComponents(kApplicationQuit, none);
    // Going by the records would have given "generic:OnApplicationQuit" and then a call to
    // RecordQuit on a component of the wrong type. After correction the first entry uses
    // RecordQuit and the second is left out.
    EXPECT_EQ(std::vector<std::string>{"recording:quit"}, gReceived);
    EXPECT_EQ(kRecordingComponentClassID, go->GetComponentContainerInternal()[0].first);
    EXPECT_EQ(kMismatchComponentClassID, go->GetComponentContainerInternal()[1].first);
    EXPECT_TRUE(log.Contains("The game object 'Stored' records its")) << log.Text();

    GameObject* scripted = MakeGameObject("Scripted", {});
    MismatchComponent* plain = Object::Produce<MismatchComponent>();
    ListStored(*scripted, *plain, kScriptLikeComponentClassID);
    // The same correction has to happen when only asking. gScriptHasMethod is true here, so an
    // answer based on the recorded script class would have been true.
    EXPECT_FALSE(scripted->CanHandleMessage(kPreRender));
    // The entry was corrected, not removed: the component is still listed at its old index.
    EXPECT_EQ(plain, scripted->GetComponentPtrAtIndex(0));
    DestroyGameObject(go);
    DestroyGameObject(scripted);
}
