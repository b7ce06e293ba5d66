// Init and Kill of the sibling modules: each records what it was handed.
#include "modules/siblings.hpp"

#include <cstdio>
#include <string>

#include "rt/journal.hpp"

namespace {

// "empty" for a missing manager, else its address as %p prints it.
std::string managerText(const void* manager) {
  if (manager == nullptr) return "empty";
  char text[32];
  std::snprintf(text, sizeof text, "%p", manager);
  return text;
}

void recordInit(const char* module, const wl::ErrorClass* errors, const wl::INIClass* settings) {
  rt::journal().record(std::string(module) + ".Init", {managerText(errors), managerText(settings)});
}

void recordKill(const char* module) { rt::journal().record(std::string(module) + ".Kill", {}); }

}  // namespace

#define KOVE_DEFINE_SIBLING(NAME)                                   \
  void NAME::Init(wl::ErrorClass* errors, wl::INIClass* settings) { \
    recordInit(#NAME, errors, settings);                            \
  }                                                                 \
  void NAME::Kill() { recordKill(#NAME); }
KOVE_FOR_EACH_SIBLING(KOVE_DEFINE_SIBLING)
#undef KOVE_DEFINE_SIBLING
