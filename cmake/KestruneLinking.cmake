# SPDX-License-Identifier: Apache-2.0
# How the two programs are linked.  A run is short (a few milliseconds for a
# week of provider records), so loading and relocating the C++ runtime's
# shared libraries is a large part of it: the optimised programs take
# libstdc++ and libgcc in statically (about 30 fewer page faults and 1.6
# million fewer instructions at start-up).  The C library stays shared, so
# its security updates reach the programs and a preloaded library (the test
# suites fix the date that way) still works.  Instrumented builds and
# Windows (already linked statically) are left as they are.
include(CheckLinkerFlag)
check_linker_flag(CXX "-static-libstdc++;-static-libgcc" KESTRUNE_HAS_STATIC_RUNTIME)

function(kestrune_program_link target)
  if(KESTRUNE_HAS_STATIC_RUNTIME AND NOT WIN32 AND NOT KESTRUNE_SANITIZE AND NOT KESTRUNE_LIBFUZZER
     AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_link_options(${target} PRIVATE
                        $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-static-libstdc++ -static-libgcc>)
  endif()
endfunction()
