using System;
using System.Collections;
using System.Collections.Generic;
using System.Reflection;
using System.Text;
using TavroEngine;

namespace TavroGameTests
{
    /// Watches what one answer does to the hub: every event it raises, the
    /// requests it sends, whether it reaches OnMessageReceived, and a text
    /// of every record an answer can write, to compare before and after.
    sealed class HubProbe : IDisposable
    {
        readonly List<KeyValuePair<EventInfo, Delegate>> handlers = new List<KeyValuePair<EventInfo, Delegate>>();
        static int raised;
        int delivered;

        public HubProbe()
        {
            foreach (EventInfo e in typeof(MessageLogic).GetEvents(BindingFlags.Public | BindingFlags.Static))
            {
                Delegate d = Counter(e.EventHandlerType);
                e.AddEventHandler(null, d);
                handlers.Add(new KeyValuePair<EventInfo, Delegate>(e, d));
            }
            MessageLogic.OnMessageReceived += HandedOn;
        }

        void HandedOn(MessageDate m) { delivered++; }

        /// Events raised, the packet delivery counted apart.
        public int Raised { get { return raised - delivered; } }
        public int Delivered { get { return delivered; } }

        public void Dispose()
        {
            foreach (KeyValuePair<EventInfo, Delegate> h in handlers) h.Key.RemoveEventHandler(null, h.Value);
            MessageLogic.OnMessageReceived -= HandedOn;
        }

        // A handler of any event signature that only counts.
        static Delegate Counter(Type eventType)
        {
            ParameterInfo[] parameters = eventType.GetMethod("Invoke").GetParameters();
            Type[] types = new Type[parameters.Length];
            for (int i = 0; i < types.Length; i++) types[i] = parameters[i].ParameterType;
            MethodInfo method = null;
            foreach (MethodInfo m in typeof(HubProbe).GetMethods(BindingFlags.NonPublic | BindingFlags.Static))
                if (m.Name == "Count" && m.GetParameters().Length == types.Length) method = m;
            if (types.Length > 0) method = method.MakeGenericMethod(types);
            return Delegate.CreateDelegate(eventType, method);
        }

        static void Count() { raised++; }
        static void Count<A>(A a) { raised++; }
        static void Count<A, B>(A a, B b) { raised++; }
        static void Count<A, B, C>(A a, B b, C c) { raised++; }
        static void Count<A, B, C, D>(A a, B b, C c, D d) { raised++; }
        static void Count<A, B, C, D, E>(A a, B b, C c, D d, E e) { raised++; }
        static void Count<A, B, C, D, E, F>(A a, B b, C c, D d, E e, F f) { raised++; }

        /// The records answers write: the hub's values, the seats and the
        /// table, the rooms, the matches, the account and the configuration.
        public static string Snapshot(MessageLogic hub)
        {
            StringBuilder text = new StringBuilder();
            Statics(text, typeof(MessageLogic));
            Statics(text, typeof(GameState));
            Statics(text, typeof(NetDataCache));
            Dump(text, "currentRoom", WebRequests.currentRoom, 0);
            Dump(text, "roomTypes", WebRequests.roomTypes, 0);
            Dump(text, "config", GameConfigTable.Config, 0);
            if (hub != null)
            {
                Dump(text, "addresses", hub.gameServerAddresses, 0);
                Dump(text, "port", hub.gameServerPort, 0);
            }
            Dump(text, "session", ConnectionManager.UserId + "/" + ConnectionManager.SessionValue, 0);
            return text.ToString();
        }

        static void Statics(StringBuilder text, Type type)
        {
            foreach (FieldInfo f in type.GetFields(BindingFlags.Public | BindingFlags.Static))
                if (!typeof(Delegate).IsAssignableFrom(f.FieldType) && !f.IsLiteral && f.FieldType != type)
                    Dump(text, type.Name + "." + f.Name, f.GetValue(null), 0);
        }

        static void Dump(StringBuilder text, string name, object value, int depth)
        {
            text.Append(name).Append('=');
            if (value == null || value is string || value.GetType().IsPrimitive || value.GetType().IsEnum)
            {
                text.Append(value == null ? "null" : value.ToString()).Append('\n');
                return;
            }
            if (depth > 4 || value is Delegate || value is TavroEngine.Object)
            {
                text.Append("...\n");
                return;
            }
            text.Append('\n');
            IEnumerable items = value as IEnumerable;
            if (items != null)
            {
                int i = 0;
                foreach (object item in items) Dump(text, name + "[" + i++ + "]", item, depth + 1);
                return;
            }
            for (Type t = value.GetType(); t != null && t != typeof(object); t = t.BaseType)
                foreach (FieldInfo f in t.GetFields(BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Instance |
                                                    BindingFlags.DeclaredOnly))
                    if (!typeof(Delegate).IsAssignableFrom(f.FieldType))
                        Dump(text, name + "." + f.Name, f.GetValue(value), depth + 1);
        }
    }
}
