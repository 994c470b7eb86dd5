# CLI11 (header-only) for the command line. A native build finds Debian's package; a cross build
# cannot use the build machine's packages, so it takes CLI11's headers from where that package
# puts them. (GoogleTest is handled the same way in tests/CMakeLists.txt.) Nothing is downloaded.
if(NOT CMAKE_CROSSCOMPILING)
  find_package(CLI11 CONFIG REQUIRED)
else()
  set(KESTREL_CLI11_INCLUDE_DIR /usr/include CACHE PATH "The folder that holds CLI11's CLI/ headers")
  if(NOT EXISTS ${KESTREL_CLI11_INCLUDE_DIR}/CLI/CLI.hpp)
    message(FATAL_ERROR "No CLI11 headers in ${KESTREL_CLI11_INCLUDE_DIR}/CLI (Debian: libcli11-dev)")
  endif()
  # Copied alone: the whole host include folder on the target's command line would put the
  # build machine's C headers in front of the target's own.
  file(COPY ${KESTREL_CLI11_INCLUDE_DIR}/CLI DESTINATION ${PROJECT_BINARY_DIR}/third_party/include)
  add_library(CLI11::CLI11 INTERFACE IMPORTED)
  target_include_directories(CLI11::CLI11 INTERFACE ${PROJECT_BINARY_DIR}/third_party/include)
endif()
