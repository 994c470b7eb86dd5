// POSIX hands a program its arguments as bytes and never changes the bytes of a stream.
#include "platform/program_start.h"

namespace kestrel {

std::vector<std::string> program_arguments(int argc, char** argv) { return {argv, argv + argc}; }

void use_binary_standard_streams() noexcept {}

}  // namespace kestrel
