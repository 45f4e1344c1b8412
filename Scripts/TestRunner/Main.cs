using System;
using System.Reflection;

namespace TavroTest
{
    /// Stand-alone runner: TavroTestRunner.exe <tests.dll> <group>
    static class RunnerMain
    {
        static int Main(string[] args)
        {
            if (args.Length != 2)
            {
                Console.WriteLine("usage: TavroTestRunner.exe <tests.dll> <group>");
                return 2;
            }
            Assembly assembly = Assembly.LoadFrom(args[0]);
            return TestRunner.Run(assembly, args[1]) == 0 ? 0 : 1;
        }
    }
}
