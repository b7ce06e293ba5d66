#pragma once
// A rights file written for one test; the rights are forgotten afterwards.
#include <gtest/gtest.h>

#include "rt/journal.hpp"
#include "temp_folder.hpp"
#include "wek40/wek40.hpp"

namespace suite_test {

class RightsTest : public testing::Test {
 protected:
  void SetUp() override {
    wek40::unloadRights();
    rt::journal().clear();
  }
  void TearDown() override { wek40::unloadRights(); }
  // Writes the text as a rights file and loads it.
  void load(std::string_view text) { wek40::loadRightsFile(folder.write("rights.ini", text)); }

  testing_support::TempFolder folder;
};

}  // namespace suite_test
