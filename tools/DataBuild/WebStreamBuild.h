#pragma once

// The tool's web stream commands; -1 when the arguments name none of them.
int WebStreamCommand(int argc, char** argv);
