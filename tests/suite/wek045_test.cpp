// The security definition window: it lists the controls and blocks its caller
// until the user closes it.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "denta/session.hpp"
#include "headless/headless.hpp"
#include "rt/journal.hpp"
#include "wek40/wek40.hpp"

namespace {

TEST(Wek045, ListsTheControlsUntilClosed) {
  headless::ScriptedUser user;
  rt::journal().clear();
  WEK::PROCESO = "Kove:TreeApp";
  rt::Queue<WEKQUEUECTL> controls;
  for (const char* name : {"?Button1", "?loc:find", "?Button7", "?Button4", "?Button8"}) {
    controls.rec.NOMBRECONTROL = name;
    controls.add();
  }
  rt::Queue<WEKQUEUECMP> fields;
  fields.rec.NOMBRECAMPO = "EMP:CODIGO";
  fields.add();
  fields.add();

  std::atomic<bool> returned = false;
  std::thread caller([&] {
    wek40::WEK045(controls, fields);
    returned = true;
  });
  const int window = user.waitForWindow("WEK045");
  user.waitIdle(window);
  const rt::WindowSnapshot shown = user.snapshot(window);
  EXPECT_EQ(shown.title, "Seguridad: Kove:TreeApp");
  std::vector<std::string> listed;
  for (const rt::ControlState& control : shown.controls) {
    for (const rt::ListRow& row : control.rows) listed.push_back(row.text);
  }
  EXPECT_EQ(listed, (std::vector<std::string>{"?Button1", "?loc:find", "?Button7", "?Button4",
                                              "?Button8"}));
  EXPECT_FALSE(returned);
  const auto calls = rt::journal().entries("WEK045");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args,
            (std::vector<std::string>{"?Button1,?loc:find,?Button7,?Button4,?Button8", "2"}));

  user.close(window);
  user.waitForClose(window);
  caller.join();
  EXPECT_TRUE(returned);
  EXPECT_EQ(controls.records(), 5u);
}

}  // namespace
