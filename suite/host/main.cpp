// kove-host: the suite's host program for the "Hojas de Vida" menu module. What it
// does lives in the host's library (host_main.cpp), which the tests use as well.
#include "host_main.hpp"

int main(int argc, char** argv) { return host::hostMain(argc, argv); }
