# Cross build for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix):
#   cmake -S . -B build/wine -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# The "-posix" compilers give std::thread and std::mutex (winpthreads). Programs are linked
# statically, so that an .exe runs on any Windows without the MinGW runtime DLLs beside it.
# Test programs run under Wine through scripts/wine-run (CMAKE_CROSSCOMPILING_EMULATOR).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(kestrel_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${kestrel_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${kestrel_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${kestrel_mingw}-windres)

# Libraries, headers and CMake packages of the target only; programs of the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${kestrel_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run)
