using System.Runtime.CompilerServices;

[assembly: InternalsVisibleTo("ClientSocketTests")]
