#include "server_trips.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

extern char** environ;

namespace bench {
namespace {

// What skips the cluster's tests (with_postgres.sh): PostgreSQL is not installed.
constexpr int notInstalled = 77;

// Runs sh withPostgres serverMenus result; its exit status, -1 when it could not run.
// The cluster's own chatter on stdout is dropped; its errors, and the line saying
// why it skipped, reach stderr.
int runInCluster(const std::string& withPostgres, const std::string& serverMenus, const std::string& result) {
  posix_spawn_file_actions_t actions{};
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> args{"/bin/sh", withPostgres, serverMenus, result};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace

std::optional<ServerTrips> countServerTrips(const std::string& withPostgres, const std::string& serverMenus) {
  char name[] = "/tmp/kove-bench-trips-XXXXXX";
  const int made = mkstemp(name);
  if (made < 0) {
    std::perror("bench: round trips to the rights server");
    return std::nullopt;
  }
  close(made);
  const int status = runInCluster(withPostgres, serverMenus, name);
  ServerTrips trips;
  std::ifstream result(name);
  const bool read = static_cast<bool>(result >> trips.trips >> trips.questions >> trips.mostTrips);
  std::filesystem::remove(name);
  if (status == notInstalled) {
    std::fprintf(stderr, "bench: round trips to the rights server: not measured, PostgreSQL is not installed\n");
    return std::nullopt;
  }
  if (status != 0 || !read) {
    std::fprintf(stderr, "bench: round trips to the rights server: the run on a cluster failed (exit %d)\n", status);
    return std::nullopt;
  }
  return trips;
}

}  // namespace bench
