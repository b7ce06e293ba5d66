// The real menu opened through the host's launcher on a rights server, counting
// the round trips each opening costs by the requests of the program's own libpq
// connection, beside the rights questions it asks. Runs inside the cluster that
// pg_virtualenv makes (bench/server_trips.cpp); writes "trips questions", the
// medians over the openings, and the largest count of trips, to the file named.
//   server_menus RESULT-FILE
#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "denta/session.hpp"
#include "headless/headless.hpp"
#include "host_config.hpp"
#include "rt/backend.hpp"
#include "rt/events.hpp"
#include "rt/journal.hpp"
#include "rt/thread.hpp"
#include "rt/window.hpp"
#include "samples.hpp"
#include "session.hpp"
#include "suite/contract.hpp"
#include "wek40/rights_store.hpp"

namespace {

using namespace std::chrono_literals;

constexpr int Openings = 51;

// Checks per option and per control: the opening asks for every option's key.
constexpr const char* rights =
    "[user bench]\nrights = Kove:TreeApp 1 1 1 1\n"
    "allow = ZAPLO, AYUDASDELSISTEMA, HUP:BRWTHY, HUP:TREEAYUDA, HUP:GENAYUDA, WEK045\n"
    "[procedure Kove:TreeApp]\noptions = 1\ncontrol = ?Button8, ADM, 1D\ncontrol = ?Button7, OPE, 1D\n";

constexpr const char* conninfo = "application_name=kove_bench";

// The store made by the cluster's superuser (the environment's role), as its owner
// and security administrator would; the desktop's login role, member of kove_desktop.
bool makeStore(const std::filesystem::path& folder) {
  wek40::initServerStore({wek40::StoreKind::Server, conninfo});
  const std::unique_ptr<PGconn, void (*)(PGconn*)> admin(PQconnectdb(conninfo), &PQfinish);
  const std::unique_ptr<PGresult, void (*)(PGresult*)> made(
      PQexec(admin.get(), "CREATE ROLE bench LOGIN PASSWORD 'bench-clave' IN ROLE kove_desktop"), &PQclear);
  if (PQresultStatus(made.get()) != PGRES_COMMAND_OK) {
    std::fprintf(stderr, "server_menus: %s", PQerrorMessage(admin.get()));
    return false;
  }
  std::ofstream(folder / "rights.ini") << rights;
  wek40::copyTextIntoStore((folder / "rights.ini").string(), {wek40::StoreKind::Server, conninfo});
  return true;
}

std::size_t questionsAsked() {
  std::size_t asked = 0;
  for (const char* call : {"O_VERIFI", "LEERSPR", "LEERSCC"}) asked += rt::journal().entries(call).size();
  return asked;
}

int openMenuWindow() {
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  for (;;) {
    if (const auto ids = rt::openWindows(contract::menuWindowLabel); !ids.empty()) return ids.front();
    if (std::chrono::steady_clock::now() > deadline) return 0;
    std::this_thread::yield();
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: server_menus RESULT-FILE\n");
    return 2;
  }
  const auto folder = std::filesystem::temp_directory_path() / "kove-bench-server-menus";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  rt::THREAD();  // thread 1, as the host's
  rt::setBackend(std::make_shared<headless::HeadlessBackend>());
  std::vector<std::uint64_t> trips;
  std::vector<std::size_t> questions;
  try {
    if (!makeStore(folder)) return 1;
    std::ofstream(folder / "bench.ini")
        << "[glo]\nusuario = bench\ngrupo = ADM\ncompania = Banco de pruebas\n"
           "[wek]\naplicacion = HOJASVIDA\nusuario = bench\ngrupo = ADM\npaso = 1\nocultaarbol = 1\n"
           "[rights]\nserver = "
        << conninfo << "\n";
    const host::HostConfig config = host::loadHostConfig((folder / "bench.ini").string());
    host::applySession(config);
    denta::setPassword("bench-clave");
    host::loadSignedOnRights(config, "bench-clave");
    host::Session session(config);
    for (int i = 0; i < Openings; ++i) {
      rt::journal().clear();
      const std::uint64_t before = wek40::serverRequestsSent();
      const LONG thread = session.launcher().open();
      const int window = thread ? openMenuWindow() : 0;
      if (!window || !rt::waitWindowIdle(window, 10s)) {
        std::fprintf(stderr, "server_menus: the menu did not open\n");
        return 1;
      }
      trips.push_back(wek40::serverRequestsSent() - before);
      questions.push_back(questionsAsked());
      rt::Event close;
      close.code = rt::event::CloseWindow;
      rt::postEvent(window, close);
      if (!session.launcher().waitForEnd(thread, 10s)) {
        std::fprintf(stderr, "server_menus: the menu did not end\n");
        return 1;
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "server_menus: %s\n", e.what());
    return 1;
  }
  rt::setBackend(nullptr);
  std::filesystem::remove_all(folder);
  std::ofstream(argv[1]) << bench::median(trips) << ' ' << bench::median(questions) << ' '
                         << *std::max_element(trips.begin(), trips.end()) << '\n';
  return 0;
}
