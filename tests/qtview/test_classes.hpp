#pragma once
// The test classes of a program, each run with QTest::qExec; failures add up.
#include <string_view>

int runMenuViewTests(int argc, char** argv);
int runBackendTests(int argc, char** argv);
int runHostTests(int argc, char** argv);
int runHostFrameTests(int argc, char** argv);
int runDisplayTests(int argc, char** argv);
int runRecordTests(int argc, char** argv);
int runImagesTests(int argc, char** argv);

// Each test program defines it over its own classes: the class named first on the
// command line, or its default classes when none is named; -1 for a name that is
// none of them.
int runTestClasses(std::string_view only, int argc, char** argv);
