#pragma once
// Separate programs, started without a shell.
#include <string>
#include <string_view>
#include <vector>

#include "rt/export.hpp"

namespace rt {

// RUN: the command line's first word is the program, the rest (trailing blanks
// removed) its one argument, byte for byte. A bare program name is looked up in
// the host executable's folder, then on PATH, never in the current folder.
// wait: returns the program's exit status; otherwise 0 once started (the child is
// reaped by the runtime). -1 when it could not be started, errno saying why.
KOVE_API int RUN(std::string_view commandLine, bool wait);
// The same, journalled as journalled says: the command line with its secret
// fields masked (the journal records arguments as it is given them).
KOVE_API int RUN(std::string_view commandLine, bool wait, std::string_view journalled);
// The same with the argument vector given whole (argv[0] is the program).
KOVE_API int runProgram(const std::vector<std::string>& argv, bool wait);
KOVE_API int runProgram(const std::vector<std::string>& argv, bool wait,
                        std::vector<std::string> journalled);
// Where a program name resolves to, or empty when nowhere (errno: ENOENT, or
// EACCES when a file of that name may not be run).
KOVE_API std::string findProgram(std::string_view name);
// Children started without waiting that have not yet been reaped.
KOVE_API int unreapedChildren();

}  // namespace rt
