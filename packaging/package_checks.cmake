# SPDX-License-Identifier: Apache-2.0
# Read by cpack as it makes a package (CPACK_PROJECT_CONFIG_FILE): the
# Debian package takes its dependencies, versioned, from dpkg-shlibdeps,
# looked for now, on the search path as a shell would, rather than when the
# build folder was configured.  Without it the package would depend on
# nothing, so cpack stops here.  cpack's own search takes what is found
# (the same variable).
if(CPACK_GENERATOR STREQUAL "DEB")
  find_program(SHLIBDEPS_EXECUTABLE NAMES dpkg-shlibdeps PATHS ENV PATH NO_DEFAULT_PATH)
  if(NOT SHLIBDEPS_EXECUTABLE)
    message(FATAL_ERROR "The Debian package needs dpkg-shlibdeps to find the versions of the libraries it depends on: "
                        "install the Debian package dpkg-dev (as root: apt-get install dpkg-dev) and run cpack again.")
  endif()
endif()
