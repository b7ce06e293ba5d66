// Started by the program tests. With RTCORE_PROBE_OUT set it writes there its
// arguments (length-prefixed, so any byte survives), whether it leads its own
// session, its blocked and ignored signals and its descriptors above 2. It exits
// with RTCORE_PROBE_EXIT (0 when unset).
#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string statusField(const std::string& name) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(name + ":")) return line.substr(line.find_first_not_of(" \t", name.size() + 1));
  }
  return {};
}

std::vector<int> descriptorsAbove2() {
  std::vector<int> fds;
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) return fds;
  while (const dirent* e = readdir(dir)) {
    const int fd = std::atoi(e->d_name);
    if (fd > 2 && fd != dirfd(dir)) fds.push_back(fd);
  }
  closedir(dir);
  return fds;
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* out = std::getenv("RTCORE_PROBE_OUT")) {
    const std::vector<int> fds = descriptorsAbove2();
    std::ofstream report(out, std::ios::binary);
    report << "argc " << argc << '\n';
    for (int i = 1; i < argc; ++i) {
      const std::string arg = argv[i];
      report << "arg " << arg.size() << ':' << arg << '\n';
    }
    report << "session " << (getsid(0) == getpid() ? "own" : "inherited") << '\n';
    report << "blocked " << statusField("SigBlk") << '\n';
    report << "ignored " << statusField("SigIgn") << '\n';
    report << "fds";
    for (int fd : fds) report << ' ' << fd;
    report << '\n';
  }
  const char* code = std::getenv("RTCORE_PROBE_EXIT");
  return code ? std::atoi(code) : 0;
}
