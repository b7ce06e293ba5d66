#pragma once
// The test classes of the program, each run with QTest::qExec; failures add up.
#include <string_view>

int runMenuViewTests(int argc, char** argv);
int runBackendTests(int argc, char** argv);
int runHostTests(int argc, char** argv);
int runHostFrameTests(int argc, char** argv);
int runDisplayTests(int argc, char** argv);

// The class named first on the command line ("backend", "menu", "host", "frame", and
// "display", which wants an X server), every class but "display" when none is named; -1 for a name that is none of them.
inline int runTestClasses(std::string_view only, int argc, char** argv) {
  struct Class {
    std::string_view name;
    int (*run)(int, char**);
  };
  static constexpr Class classes[] = {{"backend", &runBackendTests},
                                      {"menu", &runMenuViewTests},
                                      {"host", &runHostTests},
                                      {"frame", &runHostFrameTests},
                                      {"display", &runDisplayTests}};
  int failed = 0;
  bool found = false;
  for (const Class& c : classes) {
    if (only.empty() ? c.name == "display" : c.name != only) continue;
    found = true;
    failed += c.run(argc, argv);
  }
  return found ? failed : -1;
}
