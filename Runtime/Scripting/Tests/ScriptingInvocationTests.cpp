/*
 * Calls managed fixture methods through ScriptingInvocation and the static call helpers, and
 * checks their results, exceptions and console text. An invocation is given a method, then a
 * target object where one is needed, then its arguments in order, and is finally checked or
 * invoked. Value results come back boxed, so the tests unbox them before comparing. Where log text
 * matters, a ConsoleCapture is created ahead of the call.
 */
#include "Runtime/Scripting/ScriptingInvocation.h"

#include <gtest/gtest.h>

#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/Tests/ScriptingTestRuntime.h"
#include "Runtime/Scripting/Backend/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptingManager.h"

using namespace ScriptingTest;

namespace
{
// The trailing 0 is not a parameter count: TakeBase, which takes one argument, is looked up this
// way too.
ScriptingMethodPtr Method(const char* className, const char* name)
{
    return GetScriptingManager().GetMethodRegistry().FindMethod(FixtureClass(className), name, 0);
}

// Instantiation alone runs no constructor, so the default one is run here as a second step.
MonoObject* NewObject(const char* className)
{
    MonoObject* object = ScriptingInstantiateObject(FixtureClass(className));
    mono_runtime_object_init(object);
    return object;
}
} // namespace

TEST(ScriptingInvocation, ValueArgumentsReachTheMethod)
{
    Manager();
    ScriptingInvocation echo("HostFixture", "Calls", "Echo");
    echo.AddInt(-17);
    EXPECT_EQ(-17, *(int*)mono_object_unbox(echo.InvokeChecked()));

    ScriptingInvocation half(FixtureClass("Calls"), "Half");
    half.AddFloat(3.0f);
    EXPECT_EQ(1.5f, *(float*)mono_object_unbox(half.Invoke()));

    ScriptingExceptionPtr exception = nullptr;
    // Both inputs are tried, since a result stuck at true or false would pass with one of them.
    for (bool value : {false, true})
    {
        ScriptingInvocation negate(FixtureClass("Calls"), "Not");
        negate.AddBoolean(value);
        EXPECT_EQ(!value, negate.InvokeBoolean(&exception));
    }

    ScriptingInvocation concat(FixtureClass("Calls"), "Concat");
    concat.AddString("ab");
    // A null string is accepted as an argument and adds nothing to the text, so the result is
    // "ab".
    concat.AddString(nullptr);
    EXPECT_EQ("ab", ScriptingStringToStdString((MonoString*)concat.Invoke()));
}

TEST(ScriptingInvocation, ThrowingMethodReturnsNullAndLogsOnlyWhenAsked)
{
    Manager();
    // The same failing call runs with logging on and off. The null result and the exception handed
    // out must be the same in both rounds; only the number of logged failures changes, from 1 to
    // 0.
    for (bool log : {true, false})
    {
        ScriptingInvocation invocation(FixtureClass("Calls"), "Throw");
        invocation.logException = log;
        ConsoleCapture capture;
        ScriptingExceptionPtr exception = nullptr;
        EXPECT_EQ(nullptr, invocation.Invoke(&exception));
        EXPECT_NE(nullptr, exception);
        EXPECT_EQ(log ? 1 : 0, CountOf(capture.Text(), "fixture failure")) << capture.Text();
        // As a bool, a call that throws gives false. It runs after the text has been counted, so
        // its own log output does not disturb the count.
        EXPECT_FALSE(invocation.InvokeBoolean(&exception));
    }
}

TEST(ScriptingInvocation, CheckReportsWrongTargetsAndArguments)
{
    Manager();
    MonoObject* base = NewObject("Base");
    MonoObject* derived = NewObject("Derived");
    MonoObject* unrelated = NewObject("Unrelated");
    // A null message means that nothing may be logged. This holds for the valid calls, but also
    // for the missing and the unrelated argument, which make Check fail silently.
    struct Case
    {
        const char* name;
        ScriptingMethodPtr method;
        MonoObject* object;
        MonoObject* argument;
        bool addArgument;
        bool ok;
        const char* message;
    } cases[] = {
        {"no method", nullptr, nullptr, nullptr, false, false, "Failed to call function because it was null"},
        {"instance without object", Method("Base", "Value"), nullptr, nullptr, false, false,
         "Failed to call instance function Value because the no object was provided"},
        {"static with object", Method("Calls", "Empty"), base, nullptr, false, false,
         "Failed to call static function Empty because an object was provided"},
        {"instance with object", Method("Base", "Value"), derived, nullptr, false, true, nullptr},
        {"missing argument", Method("Calls", "TakeBase"), nullptr, nullptr, false, false, nullptr},
        {"derived argument", Method("Calls", "TakeBase"), nullptr, derived, true, true, nullptr},
        {"unrelated argument", Method("Calls", "TakeBase"), nullptr, unrelated, true, false, nullptr},
        {"null argument", Method("Calls", "TakeBase"), nullptr, nullptr, true, true, nullptr},
    };
    for (const Case& c : cases)
    {
        ScriptingInvocation invocation(c.method);
        invocation.object = c.object;
        // Adding a null argument differs from adding none: for TakeBase the first passes Check,
        // the second leaves the argument missing and fails.
        if (c.addArgument)
            invocation.AddObject(c.argument);
        ConsoleCapture capture;
        EXPECT_EQ(c.ok, invocation.Check()) << c.name;
        std::string text = capture.Text();
        // Position 0 requires the text to begin with the message, while anything may follow it.
        if (c.message != nullptr)
            EXPECT_EQ(0u, text.find(c.message)) << c.name << ": " << text;
        else
            EXPECT_EQ("", text) << c.name;
    }
    // Goes beyond Check: the null really reaches the method, which answers it with -1.
    ScriptingInvocation takeNull(Method("Calls", "TakeBase"));
    takeNull.AddObject(nullptr);
    EXPECT_EQ(-1, *(int*)mono_object_unbox(takeNull.InvokeChecked()));
}

TEST(ScriptingInvocation, ArgumentCountIsLoweredToTheParameters)
{
    Manager();
    // Echo takes one parameter but gets three arguments, so Check refuses the call. Lowering the
    // count to 1 drops arguments from the end, so the first one, 5, is what Echo returns.
    ScriptingInvocation echo(FixtureClass("Calls"), "Echo");
    echo.AddInt(5);
    echo.AddInt(6);
    echo.AddString("extra");
    EXPECT_FALSE(echo.Check());
    echo.AdjustArgumentCount();
    EXPECT_EQ(1, echo.arguments.count);
    EXPECT_EQ(5, *(int*)mono_object_unbox(echo.InvokeChecked()));
}

TEST(ScriptingInvocation, VirtualMethodAndConstructors)
{
    Manager();
    MonoObject* derived = NewObject("Derived");
    ScriptingMethodPtr baseValue = Method("Base", "Value");
    // The method was looked up on Base, but the object is a Derived, so the lookup must give a
    // different method, the override. Invoking that one returns 2.
    ScriptingMethodPtr actual = GetVirtualMethod(derived, baseValue);
    ASSERT_NE(baseValue, actual);
    ScriptingInvocation invocation(actual);
    invocation.object = derived;
    EXPECT_EQ(2, *(int*)mono_object_unbox(invocation.InvokeChecked()));

    MonoObject* plain = ScriptingInstantiateObject(FixtureClass("WithConstructor"));
    MonoClassField* field = mono_class_get_field_from_name(FixtureClass("WithConstructor"), "constructed");
    // Starts at -1 so that the 0 read next is known to come from the field. The field then goes
    // from 0 to 7 once the constructor has run.
    int value = -1;
    mono_field_get_value(plain, field, &value);
    EXPECT_EQ(0, value) << "no constructor runs on instantiation";
    RunDefaultConstructorLoggingException(plain);
    mono_field_get_value(plain, field, &value);
    EXPECT_EQ(7, value);
}

TEST(ScriptingInvocation, StaticCallHelpersReportMissingTargets)
{
    Manager();
    {
        // Each block has a capture of its own, so the message expected at position 0 is not
        // preceded by text from the call before.
        ConsoleCapture capture;
        EXPECT_EQ(nullptr, CallStaticMethodByClassName("NoSuchClass", "Run", nullptr));
        EXPECT_EQ(0u, capture.Text().find("Couldn't call method Run because the class NoSuchClass couldn't be found."));
    }
    {
        ConsoleCapture capture;
        EXPECT_EQ(nullptr, CallStaticMethodOfClass(FixtureClass("Calls"), "Nope", nullptr));
        EXPECT_EQ(0u, capture.Text().find("Couldn't call method Nope in class Calls because it wasn't found."));
    }
    int value = 9;
    // Arguments are passed as an array of pointers, and a value type goes in by the address of its
    // value.
    void* arguments[1] = {&value};
    EXPECT_EQ(9, *(int*)mono_object_unbox(CallStaticMethodOfClass(FixtureClass("Calls"), "Echo", arguments)));
    ConsoleCapture capture;
    ScriptingExceptionPtr exception = nullptr;
    // This helper does both: it hands the exception to the caller and logs it once.
    EXPECT_EQ(nullptr, CallStaticMethodOfClass(FixtureClass("Calls"), "Throw", nullptr, &exception));
    EXPECT_NE(nullptr, exception);
    EXPECT_EQ(1, CountOf(capture.Text(), "fixture failure"));
}

TEST(ScriptingInvocation, NoDirectEntriesOnAJustInTimeRuntime)
{
    Manager();
    // With methods compiled at run time there is no precompiled entry, so both the registry's
    // method and the direct query must give null.
    EXPECT_EQ(nullptr, Method("Base", "Value")->directEntry);
    EXPECT_EQ(nullptr, GetAOTEntryPoint(Method("Base", "Value")->method));
}
