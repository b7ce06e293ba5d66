#pragma once
// What a library of the project offers to others; everything else stays hidden.
#define KOVE_API __attribute__((visibility("default")))
