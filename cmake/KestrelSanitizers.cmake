# -DKESTREL_SANITIZE=ON: the whole tree (library, programs, tests) runs under ASan + UBSan,
# and any UBSan report fails the test instead of only printing.
if(KESTREL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# -DKESTREL_FUZZ=ON: every target of the tree carries libFuzzer's coverage counters and the two
# sanitizers, so a campaign sees into the library, not only into the target's own file.
if(KESTREL_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# -DKESTREL_TSAN=ON (with CXX=clang++): the whole tree runs under ThreadSanitizer, which reports
# any data race or lock-order inversion of the multi-threaded engines and fails the test.
if(KESTREL_TSAN)
  if(KESTREL_SANITIZE OR KESTREL_FUZZ)
    message(FATAL_ERROR "KESTREL_TSAN cannot be combined with KESTREL_SANITIZE or KESTREL_FUZZ")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
