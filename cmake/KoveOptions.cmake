# One interface target carries the language level, the warnings and the
# sanitizer flags for every target of the project.
add_library(kove_options INTERFACE)
target_compile_features(kove_options INTERFACE cxx_std_20)
target_compile_options(kove_options INTERFACE
  -Wall -Wextra -pedantic -Wnon-virtual-dtor -Woverloaded-virtual -Wold-style-cast)
if(KOVE_WERROR)
  target_compile_options(kove_options INTERFACE -Werror)
endif()
# GCC 12 at -O3 takes "text" + std::string for an overlapping copy (its bug 105329):
# the Release build of the benchmarks would warn about every such line.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(kove_options INTERFACE $<$<CONFIG:Release>:-Wno-restrict>)
endif()
# Threads started with small stacks must not pay for lazy binding on first calls,
# and a library missing a symbol must fail when loaded, not at that call.
target_link_options(kove_options INTERFACE -Wl,-z,now -Wl,--no-undefined)
if(KOVE_SANITIZE)
  target_compile_options(kove_options INTERFACE -fsanitize=${KOVE_SANITIZE} -fno-omit-frame-pointer -g)
  target_link_options(kove_options INTERFACE -fsanitize=${KOVE_SANITIZE})
  if(KOVE_SANITIZE MATCHES "address")
    # The runtime's defaults, in each program (not in each library) of the build.
    target_sources(kove_options INTERFACE
      $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:${CMAKE_CURRENT_LIST_DIR}/sanitizer_options.cpp>)
  endif()
endif()

find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

# kove_add_library(name SHARED|STATIC sources...): a layer with its public headers
# in include/. A shared one is installed in the package's private folder (a
# versioned one without the development link: nothing builds against it).
function(kove_add_library name kind)
  add_library(${name} ${kind} ${ARGN})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  target_link_libraries(${name} PRIVATE kove_options)
  if(kind STREQUAL "SHARED")
    install(TARGETS ${name} LIBRARY DESTINATION ${KOVE_PRIVATE_LIBDIR} NAMELINK_SKIP)
  endif()
endfunction()
