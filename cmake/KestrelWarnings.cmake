# Warnings every target of ours compiles with; third-party headers come in as SYSTEM.
add_library(kestrel_warnings INTERFACE)
target_compile_options(kestrel_warnings INTERFACE -Wall -Wextra -Wpedantic)
