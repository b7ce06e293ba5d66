/*
 * Takes the resident page count, the second field of /proc/self/statm, and converts it to KiB.
 */
#include "resident_memory.hpp"

#include <unistd.h>

#include <fstream>

namespace bench {

long residentKiB() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace bench
