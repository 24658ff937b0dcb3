# SPDX-License-Identifier: Apache-2.0
# Sourced by the shell suites that run the real binary at a fixed date.
# The date library is preloaded directly: the faketime wrapper's own
# semaphore makes runs started alongside each other fail now and then
# ("sem_open: File exists").  Sets libfaketime (empty when it is missing)
# and lets a sanitizer build accept a library preloaded before it.
libfaketime=$(find /usr/lib /usr/lib64 -name libfaketime.so.1 2>/dev/null | head -n 1)
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
