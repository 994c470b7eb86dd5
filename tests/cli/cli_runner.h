// Running the real kestrelcode-cli (or any shell command line) from a test.
#pragma once
#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace kestrel::test {

// Standard output of a shell command line; *status (if given) gets its exit code, or -1 when
// it did not exit normally (a signal).
inline std::string capture_command(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    if (status) *status = -1;
    return out;
  }
  std::array<char, 4096> buffer{};
  std::size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
  const int code = ::pclose(pipe);
  if (status) *status = WIFEXITED(code) ? WEXITSTATUS(code) : -1;
  return out;
}

}  // namespace kestrel::test
