// Compiled only to build the tests' shared precompiled header.
int main() { return 0; }
