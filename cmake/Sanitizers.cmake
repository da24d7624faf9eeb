# AddressSanitizer + UndefinedBehaviorSanitizer over everything built here (library, tools,
# tests), with leak detection at exit. The fuzz build implies them and adds the coverage
# instrumentation libFuzzer steers by, so one clang build serves the tests and the fuzzers:
#   CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DQS_SANITIZE=ON -DQS_BUILD_FUZZ=ON
option(QS_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(QS_SANITIZE OR QS_BUILD_FUZZ)
  # Built before any instrumentation applies: it is preloaded into every process of a test,
  # the X server included.
  add_library(qs_keep_libraries_loaded SHARED ${CMAKE_SOURCE_DIR}/cmake/KeepLibrariesLoaded.c)
  set_target_properties(qs_keep_libraries_loaded PROPERTIES LIBRARY_OUTPUT_DIRECTORY
                                                            ${CMAKE_BINARY_DIR})
endif()

if(QS_BUILD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "QS_BUILD_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  set(QS_SANITIZE ON)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(QS_SANITIZE)
  set(QS_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
                         -fno-omit-frame-pointer)
  add_compile_options(${QS_SANITIZER_FLAGS})
  add_link_options(${QS_SANITIZER_FLAGS})
  # Leaks that system libraries keep to themselves (the GL driver, fontconfig, the OpenXR
  # loader: scripts/lsan-driver.supp) are not ours to fix; only those are suppressed. Every
  # other leak fails the test that shows it. The runtime's __tls_get_addr
  # interceptor (clang up to 16) now and then takes a dynamic TLS block for an old glibc
  # header and crashes the leak checker's tracer at exit ("Tracer caught signal 11") in a
  # test that passed; the blocks stay reachable through the threads' own TLS without it.
  set(QS_SANITIZER_ENVIRONMENT
      "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/scripts/lsan-driver.supp:print_suppressions=0"
      "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
      "ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0"
      "LD_PRELOAD=${CMAKE_BINARY_DIR}/libqs_keep_libraries_loaded.so")
endif()
