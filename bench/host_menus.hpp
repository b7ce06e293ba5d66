#pragma once
// The real menu as the host opens it: libkove.so loaded and initialised by the
// host's session, each menu on a thread of its own through the host's launcher,
// under a configuration and rights written to a folder of the bench's own.
#include <filesystem>
#include <memory>

namespace host {
class Session;
}

namespace bench {

class HostMenus {
 public:
  HostMenus();
  // Ends the session: every menu closed, Kill called, the module unloaded.
  ~HostMenus();
  HostMenus(const HostMenus&) = delete;
  HostMenus& operator=(const HostMenus&) = delete;

  // Opens one more menu; it is open and idle when it is among rt::openWindows.
  void openOne() const;

 private:
  std::filesystem::path folder_;
  std::unique_ptr<host::Session> session_;
};

}  // namespace bench
