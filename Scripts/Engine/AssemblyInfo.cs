using System.Runtime.CompilerServices;

// The engine's managed tests check the layout tree and the controls' inner
// records directly.
[assembly: InternalsVisibleTo("TavroEngineTests")]
