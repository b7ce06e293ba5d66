#pragma once
// The whole of kove-host, in the host's library: main.cpp calls it.

namespace host {

// The program's exit code.
int hostMain(int argc, char** argv);

}  // namespace host
