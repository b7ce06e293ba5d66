// kove-host checks the sign-on against the store before any menu opens: the
// exit code and what it says, for each kind of configuration and password.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "child_process.hpp"
#include "host_run.hpp"
#include "temp_folder.hpp"

namespace {

using testing_support::ChildProcess;
using testing_support::TempFolder;

constexpr int signOnRefused = 3;

// A store made from the demo rights with the demo password, and a script that
// opens the menu and prints the session's users.
class HostSignOn : public testing::Test {
 protected:
  HostSignOn() {
    std::filesystem::copy_file(KOVE_SOURCE_DIR "/config/demo-rights.ini", folder.path() / "demo-rights.ini");
    folder.write("users.kvs", "open\nsession GLO:USUARIO WEK:USUARIO\nclose\nwait closed\n");
  }
  // Runs the script with a configuration of these sections and this password.
  int run(const std::string& sections, const std::string& password) {
    const auto ini = folder.write("c.ini", "[glo]\ngrupo = ADM\n[wek]\naplicacion = HOJASVIDA\n" + sections);
    host_.emplace(std::vector<std::string>{KOVE_HOST, "--script", (folder.path() / "users.kvs").string(),
                                           "--config", ini.string()},
                  host_testing::environment(folder, {"KOVE_PASSWORD=" + password}), -1, folder.path());
    return host_->wait();
  }
  const ChildProcess& host() const { return *host_; }

  static constexpr const char* store =
      "[rights]\nstore = s.db\nseed = demo-rights.ini\nseedpassword = Clave-7\n";
  const TempFolder folder;
  std::optional<ChildProcess> host_;
};

TEST_F(HostSignOn, TheConfigurationsUserSignsOnWithItsPassword) {
  struct Case {
    const char* name;
    std::string sections;
    const char* password;
    int exit;
    const char* says;  // on stdout or stderr
  };
  const std::vector<Case> cases{
      {"right password", std::string("[wek]\n") + "usuario = demo\n" + store, "Clave-7", 0,
       "GLO:USUARIO = \"demo\"\nWEK:USUARIO = \"demo\""},
      {"both users alike", std::string("[glo]\nusuario = Demo\n[wek]\nusuario = DEMO\n") + store, "Clave-7", 0,
       "WEK:USUARIO = \"DEMO\""},
      {"wrong password", std::string("[glo]\nusuario = demo\n") + store, "clave-7", signOnRefused,
       "kove-host: sign-on refused for demo: wrong user or password"},
      {"user without a password", std::string("[glo]\nusuario = nadie\n") + store, "Clave-7", signOnRefused,
       "sign-on refused for nadie"},
      {"two users", std::string("[glo]\nusuario = demo\n[wek]\nusuario = consulta\n") + store, "Clave-7", 2,
       "[glo] usuario and [wek] usuario name two different users"},
      {"text rights file", "[glo]\nusuario = demo\n[rights]\nfile = demo-rights.ini\n", "any", 0,
       "kove-host: the rights come from a text rights file, which holds no passwords: the sign-on is not checked"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(folder.path() / "s.db");
    EXPECT_EQ(run(c.sections, c.password), c.exit) << c.name << "\n" << host().out() << host().err();
    const std::string said = host().out() + host().err();
    EXPECT_NE(said.find(c.says), std::string::npos) << c.name << "\n" << said;
    // A menu opens only after a sign-on that holds.
    EXPECT_EQ(host().out().find("\tSTART\tKove:TreeApp") != std::string::npos, c.exit == 0) << c.name << "\n" << said;
    EXPECT_EQ(said.find(c.password), std::string::npos) << c.name;
  }
}

TEST_F(HostSignOn, TooManyFailuresLockTheUserForEveryLaterRun) {
  const std::string sections = std::string("[glo]\nusuario = demo\n") + store + "[signon]\ndeny = 2\n";
  EXPECT_EQ(run(sections, "mala-1"), signOnRefused);
  EXPECT_NE(host().err().find("wrong user or password"), std::string::npos) << host().err();
  EXPECT_EQ(run(sections, "mala-2"), signOnRefused);
  EXPECT_NE(host().err().find("locked after too many failed sign-ons"), std::string::npos) << host().err();
  EXPECT_EQ(run(sections, "Clave-7"), signOnRefused);
  EXPECT_NE(host().err().find("locked"), std::string::npos) << host().err();
}

}  // namespace
