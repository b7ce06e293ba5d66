#pragma once
// The test classes of a program, each run with QTest::qExec; failures add up.
// Each test program defines runTestClasses over its own classes.
int runMenuViewTests(int argc, char** argv);
int runBackendTests(int argc, char** argv);
int runHostTests(int argc, char** argv);
int runRecordTests(int argc, char** argv);

int runTestClasses(int argc, char** argv);
