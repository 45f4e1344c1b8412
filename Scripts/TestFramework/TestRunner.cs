using System;
using System.Collections.Generic;
using System.Reflection;

namespace TavroTest
{
    /// Finds and runs the tests of one assembly. The engine host calls Run from
    /// inside the engine process; the stand-alone runner calls it under the
    /// plain runtime for tests that need no engine.
    public static class TestRunner
    {
        /// Runs every test of the group ("*" for all) and prints one line per
        /// failure and a closing "N passed, N failed". Returns the failure count.
        public static int Run(Assembly assembly, string group)
        {
            int passed = 0, failed = 0;
            List<Type> fixtures = new List<Type>();
            foreach (Type type in assembly.GetTypes())
            {
                if (!type.IsClass || type.IsAbstract) continue;
                TestGroupAttribute g = (TestGroupAttribute)Attribute.GetCustomAttribute(type, typeof(TestGroupAttribute));
                if (g == null) continue;
                if (group != "*" && g.Name != group) continue;
                fixtures.Add(type);
            }
            fixtures.Sort((a, b) => string.CompareOrdinal(a.FullName, b.FullName));
            foreach (Type type in fixtures)
            {
                MethodInfo setUp = null, tearDown = null;
                List<MethodInfo> tests = new List<MethodInfo>();
                foreach (MethodInfo m in type.GetMethods(BindingFlags.Public | BindingFlags.Instance))
                {
                    if (m.IsDefined(typeof(TestAttribute), false)) tests.Add(m);
                    else if (m.IsDefined(typeof(SetUpAttribute), false)) setUp = m;
                    else if (m.IsDefined(typeof(TearDownAttribute), false)) tearDown = m;
                }
                tests.Sort((a, b) => a.MetadataToken.CompareTo(b.MetadataToken));
                foreach (MethodInfo test in tests)
                {
                    string name = type.FullName + "." + test.Name;
                    // Each start is written at once, so a run that hangs or
                    // is killed names the test it was in.
                    Console.Error.WriteLine("run " + name);
                    object fixture = null;
                    Exception error = null;
                    try
                    {
                        fixture = Activator.CreateInstance(type);
                        if (setUp != null) setUp.Invoke(fixture, null);
                        test.Invoke(fixture, null);
                    }
                    catch (Exception e)
                    {
                        error = e;
                    }
                    if (fixture != null && tearDown != null)
                    {
                        try { tearDown.Invoke(fixture, null); }
                        catch (Exception e) { if (error == null) error = e; }
                    }
                    if (error == null)
                    {
                        passed++;
                        continue;
                    }
                    failed++;
                    Exception inner = error is TargetInvocationException && error.InnerException != null ? error.InnerException : error;
                    Console.WriteLine("FAILED " + name + ": " + inner.GetType().Name + ": " + inner.Message);
                    Console.WriteLine(inner.StackTrace);
                }
            }
            if (passed + failed == 0)
            {
                Console.WriteLine("no tests found in group " + group);
                failed = 1;
            }
            Console.WriteLine(passed + " passed, " + failed + " failed");
            return failed;
        }
    }
}
