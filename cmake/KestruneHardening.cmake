# SPDX-License-Identifier: Apache-2.0
# Hardening of the optimised builds (Release, the one packages are made
# from, and RelWithDebInfo and MinSizeRel alike): fortified C library calls,
# a stack protector, relocations made read-only before the program starts
# (full RELRO with immediate binding), and no compiler identification
# section.  _FORTIFY_SOURCE needs the optimiser, so Debug builds (and the
# sanitizers') go without.  On Windows the Release programs are stripped
# instead (the debug information of a MinGW build is most of its size);
# elsewhere `cmake --install --strip` and cpack strip them.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  if(WIN32)
    add_link_options($<$<CONFIG:Release,MinSizeRel>:-s>)
  else()
    set(optimised $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
    # -U first: a compiler that defines _FORTIFY_SOURCE itself would warn
    # about the redefinition.
    add_compile_options($<${optimised}:-U_FORTIFY_SOURCE> $<${optimised}:-D_FORTIFY_SOURCE=2>
                        $<${optimised}:-fstack-protector-strong> $<${optimised}:-fno-ident>)
    add_link_options($<${optimised}:LINKER:-z,relro,-z,now>)
  endif()
endif()
