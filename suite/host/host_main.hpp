#pragma once
// The whole of kove-host, in the host's library: main.cpp loads the library and
// calls this by its unmangled name.

inline constexpr const char* hostMainEntry = "kove_host_main";
using HostMainFn = int (*)(int argc, char** argv);

// The program's exit code.
extern "C" int kove_host_main(int argc, char** argv);
