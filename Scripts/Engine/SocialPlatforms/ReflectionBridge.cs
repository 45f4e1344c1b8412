using System;
using System.Reflection;

namespace TavroEngine.SocialPlatforms
{
    /// Calls a static method of a type that lives in an assembly this one
    /// does not reference; nothing in the player calls it.
    public static class ReflectionBridge
    {
        const string kBridgeType = "TavroEngineInternal.PlatformBridge";
        const string kBridgeAssembly = "TavroEngineBridges";
        const string kBridgeMethod = "CallSocialBridgeOnce";
        const int kDefaultTimeout = 3000;

        public static Type FindBridgeType(string typeName, string assemblyName)
        {
            try
            {
                return Assembly.Load(assemblyName).GetType(typeName);
            }
            catch (Exception)
            {
                return null;
            }
        }

        public static MethodInfo FindBridgeMethod(string methodName)
        {
            Type type = FindBridgeType(kBridgeType, kBridgeAssembly);
            if (type == null)
                throw new InvalidOperationException("The platform bridge type is not available");
            MethodInfo method = type.GetMethod(methodName, BindingFlags.Static | BindingFlags.Public | BindingFlags.NonPublic);
            if (method == null)
                throw new InvalidOperationException("The platform bridge has no method " + methodName);
            return method;
        }

        public static bool CallBridge(object a, int b, int c)
        {
            return (bool)FindBridgeMethod(kBridgeMethod).Invoke(null, new object[] { a, b, c });
        }

        public static bool CallBridge(object a, int b)
        {
            return CallBridge(a, b, kDefaultTimeout);
        }
    }
}
