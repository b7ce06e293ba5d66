#pragma once
// Wall time of whole program runs, from spawn to exit, and to the first paint.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace bench {

struct RunTimes {
  std::chrono::nanoseconds exited{};
  // From spawn until a window was first flushed to the screen; only for runs made
  // with a paint mark, and empty when the program never painted.
  std::optional<std::chrono::nanoseconds> firstPaint;
};

// Runs argv[0] (a path) once with argv and the environment given on top of ours;
// nothing when the run failed. paintMark, when given, is the first-paint mark
// library (first_paint_mark.cpp), preloaded into the program.
std::optional<RunTimes> timeRun(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment,
                                const std::string& paintMark = {});

}  // namespace bench
