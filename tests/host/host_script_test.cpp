// kove-host --script as a user runs it: the security definition script defines a
// right through Alt+F12 and the next menu shows its effect.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <vector>
#include <string>

#include "child_process.hpp"
#include "host_run.hpp"
#include "temp_folder.hpp"

namespace {

using testing_support::TempFolder;
using testing_support::ChildProcess;

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(HostScript, TheSecurityDefinitionHidesAButtonOnTheNextMenuOnly) {
  // The demo configuration in a folder of the test's own, so the rights it saves
  // land in a store made for this run and never in the demo's.
  const TempFolder demo;
  ChildProcess host({KOVE_HOST, "--script", KOVE_SOURCE_DIR "/scripts/security-definition.kvs", "--config",
                     host_testing::demoConfig(demo)},
                    host_testing::environment(demo, {"KOVE_PASSWORD=demo-clave"}), -1, demo.path());
  ASSERT_EQ(host.wait(), 0) << host.out() << host.err();
  const std::string& out = host.out();
  // The question of Alt+F12, then the window of the five controls.
  EXPECT_NE(out.find("  Define Seguridad en KOVE\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\tWEK045\t?Button1,?loc:find,?Button7,?Button4,?Button8\t0\n"), std::string::npos);
  EXPECT_NE(out.find("window 2 WEK045 \"Seguridad: Kove:TreeApp\""), std::string::npos);
  EXPECT_NE(out.find("field 15 ?Estado prompt \"Derechos del grupo ADM guardados.\""), std::string::npos);
  const std::size_t saved = out.find(
      "\tWEK045.SAVE\tKove:TreeApp\tADM\t?Button1=1 \t?loc:find=0 \t?Button7=0 \t?Button4=0 \t?Button8=0 \n");
  ASSERT_NE(saved, std::string::npos) << out;

  // Shown after the save: the open menu keeps its button, the next one hides it.
  const std::string shownButton = "field 1 ?Button1 button \"Definidos por Usuario\" at";
  const std::string hiddenButton = "field 1 ?Button1 button \"Definidos por Usuario\" hidden at";
  const std::size_t openMenu = out.find("window 1 P1$WINDOW", saved);
  const std::size_t nextMenu = out.find("window 3 P1$WINDOW", saved);
  ASSERT_NE(openMenu, std::string::npos);
  ASSERT_NE(nextMenu, std::string::npos);
  EXPECT_LT(openMenu, nextMenu);
  EXPECT_EQ(out.find(shownButton, openMenu), out.find("field 1 ", openMenu));
  EXPECT_EQ(out.find(hiddenButton, nextMenu), out.find("field 1 ", nextMenu));
  EXPECT_EQ(count(out, hiddenButton), 1u);
  EXPECT_NE(out.find("\tLEERSCC\tHOJASVIDA\tKove:TreeApp\t?Button1\tADM\t1 \n", saved), std::string::npos);
  EXPECT_EQ(out.find("demo-clave"), std::string::npos);
}

// The demo configuration with [menu] request = 2, in a folder of the test's own.
class RequestTwo : public testing::Test {
 protected:
  RequestTwo() {
    std::string settings = testing_support::readFile(config);
    const std::string line = "request = 0\n";
    const auto at = settings.find(line);
    if (at != std::string::npos) settings.replace(at, line.size(), "request = 2\n");
    std::ofstream(config, std::ios::binary | std::ios::trunc) << settings;
  }
  // Runs the script on that configuration; its exit code.
  int run(std::string_view script) {
    const auto file = demo.write("request.kvs", script);
    host.emplace(std::vector<std::string>{KOVE_HOST, "--script", file.string(), "--config", config},
                 host_testing::environment(demo, {"KOVE_PASSWORD=demo-clave"}), -1, demo.path());
    return host->wait();
  }
  const TempFolder demo;
  const std::string config = host_testing::demoConfig(demo);
  std::optional<ChildProcess> host;
};

// The request a menu starts with is the configuration's, as the script shows it.
TEST_F(RequestTwo, IsWhatTheMenuWasStartedWith) {
  ASSERT_EQ(run("open\nrequest\nclose\nwait closed\n"), 0) << host->out() << host->err();
  EXPECT_NE(host->out().find("\nRequest 2\n"), std::string::npos) << host->out();
}

TEST_F(RequestTwo, BeforeAnyMenuIsAnError) {
  EXPECT_EQ(run("request\n"), 1) << host->out() << host->err();
  EXPECT_NE(host->err().find("request.kvs:1: no menu was opened"), std::string::npos) << host->err();
  EXPECT_EQ(host->out().find("Request "), std::string::npos) << host->out();
}

// The help outline a shipped script has the host write lands in the test's own
// folder (where the host runs, or its state folder there), never in the source
// tree beside the script or the configuration.
TEST(HostScript, TheHelpOutlineIsWrittenInTheTestsFolderOnly) {
  const TempFolder demo;
  ChildProcess host({KOVE_HOST, "--script", KOVE_SOURCE_DIR "/scripts/option-hup-genayuda.kvs", "--config",
                     host_testing::demoConfig(demo)},
                    host_testing::environment(demo, {"KOVE_PASSWORD=demo-clave"}), -1, demo.path());
  ASSERT_EQ(host.wait(), 0) << host.out() << host.err();
  int outlines = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(demo.path()))
    outlines += entry.path().filename() == "Kove_TreeApp-ayuda.txt";
  EXPECT_EQ(outlines, 1) << host.out();
  for (const char* folder : {"/scripts", "/config", ""})
    EXPECT_FALSE(std::filesystem::exists(KOVE_SOURCE_DIR + std::string(folder) + "/Kove_TreeApp-ayuda.txt"));
}

}  // namespace
