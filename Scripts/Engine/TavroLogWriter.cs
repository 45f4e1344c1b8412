using System;
using System.IO;
using System.Runtime.CompilerServices;
using System.Text;

namespace TavroEngine
{
    /// Routes the runtime console's output to the device console. The text
    /// is printed as it is: no log entry, no log type, no receiver call.
    public sealed class TavroLogWriter : TextWriter
    {
        public TavroLogWriter() { }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void WriteStringToTavroLog(string s);

        public static void InstallAsConsoleOutput()
        {
            Console.SetOut(new TavroLogWriter());
        }

        public override Encoding Encoding
        {
            get { return Encoding.UTF8; }
        }

        public override void Write(char value)
        {
            WriteStringToTavroLog(value.ToString());
        }

        public override void Write(string s)
        {
            WriteStringToTavroLog(s);
        }
    }
}
