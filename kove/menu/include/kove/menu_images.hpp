#pragma once
// The images that the menu window's definition carries, embedded at build time.
#include <vector>

#include "rt/definition.hpp"

namespace kove {

// "mano.cur", "expandir.ico", "contraer.ico" and "subir1.ico", byte for byte.
std::vector<rt::ImageResource> menuImages();

}  // namespace kove
