// Init and Kill of the sibling modules record what they were handed.
#include "modules/siblings.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "rt/journal.hpp"
#include "wl/error_class.hpp"
#include "wl/ini_class.hpp"

namespace {

struct Sibling {
  const char* name;
  void (*init)(wl::ErrorClass*, wl::INIClass*);
  void (*kill)();
};

const std::vector<Sibling> siblings{
    {"NIRO", &NIRO::Init, &NIRO::Kill},    {"NIROX", &NIROX::Init, &NIROX::Kill},
    {"GONDA", &GONDA::Init, &GONDA::Kill}, {"SUMBA", &SUMBA::Init, &SUMBA::Kill},
    {"PAXU", &PAXU::Init, &PAXU::Kill},    {"VELTA", &VELTA::Init, &VELTA::Kill},
    {"DENTA", &DENTA::Init, &DENTA::Kill}, {"HUP", &HUP::Init, &HUP::Kill},
    {"TREKA", &TREKA::Init, &TREKA::Kill}, {"VORIS", &VORIS::Init, &VORIS::Kill},
};

std::string address(const void* p) {
  char text[32];
  std::snprintf(text, sizeof text, "%p", p);
  return text;
}

TEST(Siblings, InitRecordsEmptyManagersAsEmpty) {
  for (const Sibling& s : siblings) {
    rt::journal().clear();
    s.init(nullptr, nullptr);
    const auto entries = rt::journal().entries();
    ASSERT_EQ(entries.size(), 1u) << s.name;
    EXPECT_EQ(entries[0].call, std::string(s.name) + ".Init");
    EXPECT_EQ(entries[0].args, (std::vector<std::string>{"empty", "empty"}));
  }
}

TEST(Siblings, InitRecordsTheAddressOfEachManagerGiven) {
  wl::ErrorClass errors;
  wl::INIClass settings;
  for (const Sibling& s : siblings) {
    rt::journal().clear();
    s.init(&errors, nullptr);
    s.init(nullptr, &settings);
    const auto entries = rt::journal().entries(std::string(s.name) + ".Init");
    ASSERT_EQ(entries.size(), 2u) << s.name;
    EXPECT_EQ(entries[0].args, (std::vector<std::string>{address(&errors), "empty"}));
    EXPECT_EQ(entries[1].args, (std::vector<std::string>{"empty", address(&settings)}));
  }
}

TEST(Siblings, KillRecordsItsNameAlone) {
  for (const Sibling& s : siblings) {
    rt::journal().clear();
    s.kill();
    const auto entries = rt::journal().entries();
    ASSERT_EQ(entries.size(), 1u) << s.name;
    EXPECT_EQ(entries[0].call, std::string(s.name) + ".Kill");
    EXPECT_TRUE(entries[0].args.empty());
  }
}

}  // namespace
