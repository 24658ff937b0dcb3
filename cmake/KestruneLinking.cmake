# SPDX-License-Identifier: Apache-2.0
# How the two programs are linked.  A run is short (a few milliseconds for a
# week of provider records), so loading and relocating the C++ runtime's
# shared libraries is a large part of it: the optimised programs take
# libstdc++ and libgcc in statically (about 30 fewer page faults and 1.6
# million fewer instructions at start-up).  The C library stays shared, so
# its security updates reach the programs and a preloaded library (the test
# suites fix the date that way) still works.  Instrumented builds and
# Windows (already linked statically) are left as they are.
#
# Of the maths library kestrune needs only the two functions of the C++
# runtime that read and set the rounding mode (its exact conversions check
# it); loading the whole shared library for them cost about 0.5 ms a run, so
# kestrune takes them from its archive as well (`-l:libm.a`: the compiler
# driver moves a plain `-lm` to its own shared one).  They are named as
# undefined up front since the runtime that calls them comes later in the
# link; `--as-needed` then leaves the shared library out.  The summary uses
# the library's logarithm and keeps it shared.
include(CheckLinkerFlag)
check_linker_flag(CXX "-static-libstdc++;-static-libgcc" KESTRUNE_HAS_STATIC_RUNTIME)
set(KESTRUNE_ROUNDING_FROM_ARCHIVE -Wl,--as-needed -Wl,-u,fegetround -Wl,-u,fesetround -l:libm.a)
check_linker_flag(CXX "${KESTRUNE_ROUNDING_FROM_ARCHIVE}" KESTRUNE_HAS_ROUNDING_ARCHIVE)

function(kestrune_program_link target)
  if(KESTRUNE_HAS_STATIC_RUNTIME AND NOT WIN32 AND NOT KESTRUNE_SANITIZE AND NOT KESTRUNE_LIBFUZZER
     AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_link_options(${target} PRIVATE
                        $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-static-libstdc++ -static-libgcc>)
    if(KESTRUNE_HAS_ROUNDING_ARCHIVE AND "ROUNDING_FROM_ARCHIVE" IN_LIST ARGN)
      target_link_libraries(${target} PRIVATE
                            "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:${KESTRUNE_ROUNDING_FROM_ARCHIVE}>")
    endif()
  endif()
endfunction()
