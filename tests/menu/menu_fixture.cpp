/*
 * Runs the real menu on threads of the test process and drives it through the scripted user. SetUp
 * has to come first: it clears the journal, starts the session and loads the rights. Each started
 * menu gets its own thread; the tests then read window snapshots and the shared journal. A menu
 * leaves its response when it returns, so closeMenu closes the window before it joins. TearDown
 * closes what is left, joins the runs and unloads the rights.
 */
#include "menu_fixture.hpp"

#include <fstream>

#include "denta/session.hpp"
#include "kove/menu_window.hpp"
#include "kove/tree_app.hpp"
#include "modules/hup.hpp"
#include "rt/definition.hpp"
#include "rt/thread.hpp"
#include "rt/window.hpp"
#include "wek40/wek40.hpp"

namespace menutest {

using namespace std::chrono_literals;

MenuRun::MenuRun(wl::ErrorClass& errors, wl::TranslatorClass& translator, BYTE request,
                 ManagerFactory makeManager)
    : thread_([this, &errors, &translator, request, make = std::move(makeManager)] {
        // Set inside the thread, because the request belongs to the thread the menu runs on.
        denta::GlobalRequest() = request;
        if (!make) {
          kove::TreeApp({errors, translator});
          response_ = denta::GlobalResponse();
          return;
        }
        auto loc = std::make_unique<kove::MenuLocals>(kove::MenuServices{errors, translator});
        loc->window = kove::CreateMenuWindow(*loc);
        loc->manager = make(*loc);
        response_ = loc->manager->Run();
        loc.reset();
      }) {}

// Destroying a joinable std::thread ends the process, so it is joined first; this blocks until the
// menu has returned.
MenuRun::~MenuRun() {
  if (thread_.joinable()) thread_.join();
}

// The join makes the thread's write to response_ visible here; a second call skips it and gives
// the same value.
int MenuRun::response() {
  if (thread_.joinable()) thread_.join();
  return response_;
}

void MenuTest::SetUp() {
  rt::journal().clear();
  denta::startSession({.usuario = "ana",
                       .grupo = "ADM",
                       .compania = "ACME",
                       .aplicacion = "HV",
                       .wekUsuario = "ana",
                       .wekGrupo = "ADM",
                       .paso = "2",
                       .cnfOpcion = "4.0.7"});
  denta::setPassword("s3cr3t");
  std::filesystem::create_directory(helpFolder);
  Hup::setHelpFolder(helpFolder);
  useRights(everyRight);
}

void MenuTest::closeEverything() {
  // A procedure started a moment ago may open its window after a round of closing
  // has passed: ask again until every thread has ended, 10 s at most.
  int round = 0;
  while (!rt::shutdown(100ms) && ++round < 100) {
  }
  EXPECT_EQ(rt::liveThreads(), 0);
}

void MenuTest::TearDown() {
  // No thread of this test outlives it.
  closeEverything();
  // Each run joins its thread as it goes, which would hang on a menu still open, hence after
  // closeEverything.
  runs.clear();
  while (rt::takeNotification(0ms)) {
  }
  wek40::unloadRights();
}

void MenuTest::useRights(std::string_view content) {
  // The temporary stream closes at the end of this statement, so the content is written out before
  // it is loaded.
  std::ofstream(rightsFile) << content;
  wek40::loadRightsFile(rightsFile.string());
}

// The vector holds pointers, so this reference stays valid as more menus start.
MenuRun& MenuTest::startMenu(BYTE request, ManagerFactory makeManager) {
  return *runs.emplace_back(std::make_unique<MenuRun>(errors, translator, request, std::move(makeManager)));
}

int MenuTest::openMenu(BYTE request, ManagerFactory makeManager) {
  startMenu(request, std::move(makeManager));
  const int id = user.waitForWindow("P1$WINDOW");
  user.waitIdle(id);
  return id;
}

int MenuTest::closeMenu(int id) {
  user.close(id);
  user.waitForClose(id);
  // Takes the run started last, so id must be that run's window.
  return runs.back()->response();
}

int MenuTest::fieldOf(int id, std::string_view use) const {
  const rt::WindowSnapshot s = shown(id);
  const rt::WindowDef* def = rt::findDefinition(s.definition, s.label);
  for (std::size_t i = 0; def && i < def->controls.size(); ++i) {
    if (def->controls[i].use == use) return static_cast<int>(i + 1);
  }
  ADD_FAILURE() << "window " << s.label << " has no control " << use;
  return 0;
}

std::vector<std::string> MenuTest::treeTexts(int id) const {
  std::vector<std::string> texts;
  for (const rt::ListRow& r : control(id, kove::field::List1).rows) texts.push_back(r.text.str());
  return texts;
}

std::vector<LONG> MenuTest::treeLevels(int id) const {
  std::vector<LONG> levels;
  for (const rt::ListRow& r : control(id, kove::field::List1).rows) levels.push_back(r.level);
  return levels;
}

// nth drops by one at each match: for rows A, B, A, asking for A with nth 2 gives 3.
LONG MenuTest::rowOf(int id, std::string_view text, int nth) const {
  const auto texts = treeTexts(id);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (texts[i] == text && --nth == 0) return static_cast<LONG>(i + 1);
  }
  ADD_FAILURE() << "no row \"" << text << "\"";
  return 0;
}

std::vector<std::vector<std::string>> MenuTest::calls(std::string_view call) {
  std::vector<std::vector<std::string>> all;
  for (const auto& e : rt::journal().entries(call)) all.push_back(e.args);
  return all;
}

}  // namespace menutest

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // This thread is thread 1, the host's first thread, to which the menu notifies.
  rt::THREAD();
  kove::registerMenuWindow();
  return RUN_ALL_TESTS();
}
