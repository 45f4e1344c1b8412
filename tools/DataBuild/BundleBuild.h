#pragma once

// The tool's asset bundle commands; -1 when the arguments name none of them.
int BundleCommand(int argc, char** argv);
