/*
 * Puts the type bits of a file mode into words, article included.
 */
#include "rt/file_descriptor.hpp"

#include <sys/stat.h>

namespace rt {

std::string fileKindOf(mode_t mode) {
  // Never true for a mode from stat(), which follows links.
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "a special file";
}

}  // namespace rt
