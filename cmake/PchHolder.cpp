// Holds a precompiled header that the other targets reuse; it has no code.
