# cmake -DOUTPUT=<file.cpp> -DIMAGES=<a;b;...> -P embed_images.cmake
# Writes the images as byte arrays, so the window definition carries them inside
# the library and no file has to be found at run time.
set(body "")
foreach(image ${IMAGES})
  get_filename_component(name ${image} NAME)
  file(READ ${image} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND body "      {\"${name}\", {${bytes}}},\n")
endforeach()
file(WRITE ${OUTPUT}
"// Generated from kove/menu/images by embed_images.cmake: do not edit.
#include \"kove/menu_images.hpp\"

namespace kove {

std::vector<rt::ImageResource> menuImages() {
  return {
${body}  };
}

}  // namespace kove
")
