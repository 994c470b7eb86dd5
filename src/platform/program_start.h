// What a command-line program does first, before it reads an argument or a byte: its
// arguments as the core's byte strings, and standard streams that pass bytes unchanged.
// For programs, not library code: it changes the modes of the process's standard streams.
#pragma once
#include <string>
#include <vector>

namespace kestrel {

// The arguments main() was given, the program's name first. Windows: as UTF-8, from the wide
// command line (main()'s own are in the ANSI code page, which cannot hold most names).
// Elsewhere: the bytes as they are.
std::vector<std::string> program_arguments(int argc, char** argv);

// Standard input, output and error in binary mode: Windows' C runtime would otherwise write
// each LF as CR LF and end standard input at a Ctrl-Z. Nothing to do elsewhere.
void use_binary_standard_streams() noexcept;

}  // namespace kestrel
