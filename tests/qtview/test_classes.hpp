#pragma once
// The test classes of the program, each run with QTest::qExec; failures add up.
int runMenuViewTests(int argc, char** argv);
int runBackendTests(int argc, char** argv);
int runHostTests(int argc, char** argv);

inline int runTestClasses(int argc, char** argv) {
  return runBackendTests(argc, argv) + runMenuViewTests(argc, argv) + runHostTests(argc, argv);
}
