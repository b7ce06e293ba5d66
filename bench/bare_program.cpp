// The floor of script mode's start: a program that links only the C++ library
// and ends at once.
#include <iostream>

int main() {
  std::cout.flush();
  return 0;
}
