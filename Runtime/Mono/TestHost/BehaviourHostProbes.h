#pragma once

// What the managed tests of script behaviours need of the host: the classes
// of script behaviours handed to the class registration (before the host
// registers all classes and loads the assemblies), and internal calls under
// TavroTest.BehaviourHost that run frames of a small player loop, capture
// the log and read counters of the native side.
void PrepareBehaviourHost();
void RegisterBehaviourHostProbes();
