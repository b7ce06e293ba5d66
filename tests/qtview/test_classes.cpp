#include "test_classes.hpp"

// "images", "backend", "menu", "host", "frame", and "display", which wants an X server and
// runs only when named.
int runTestClasses(std::string_view only, int argc, char** argv) {
  struct Class {
    std::string_view name;
    int (*run)(int, char**);
  };
  static constexpr Class classes[] = {{"images", &runImagesTests},
                                      {"backend", &runBackendTests},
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
