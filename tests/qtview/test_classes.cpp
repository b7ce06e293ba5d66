#include "test_classes.hpp"

int runTestClasses(int argc, char** argv) {
  return runBackendTests(argc, argv) + runMenuViewTests(argc, argv) + runHostTests(argc, argv);
}
