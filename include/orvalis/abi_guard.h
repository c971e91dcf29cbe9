// Stops a build whose settings would make a plug-in disagree with Orvalis on the layout of
// what they share: every public header includes it. Orvalis's containers are templates
// compiled into each plug-in, so both sides must lay them out alike. Assertion and
// hardening modes that leave the layout alone (_GLIBCXX_ASSERTIONS, libc++'s hardening)
// are fine.
#pragma once

#if !defined(__cplusplus) || __cplusplus < 201703L
#error "Orvalis's headers need C++17 or newer: build with -std=c++17 (or later)"
#endif

// <cstddef> is the smallest header that tells which standard library this is.
#include <cstddef>

#if defined(_GLIBCXX_DEBUG)
#error \
    "_GLIBCXX_DEBUG changes the layout of std::unordered_map and std::unordered_set, which Orvalis shares: use _GLIBCXX_ASSERTIONS instead"
#endif

#if defined(_LIBCPP_VERSION)
#if defined(_LIBCPP_ABI_UNSTABLE) || _LIBCPP_ABI_VERSION != 1
#error \
    "libc++'s unstable ABI (_LIBCPP_ABI_UNSTABLE, _LIBCPP_ABI_VERSION other than 1) changes the layout of the containers Orvalis shares: build with libc++'s stable ABI"
#endif
#if defined(_LIBCPP_DEBUG) || defined(_LIBCPP_ENABLE_DEBUG_MODE)
#error \
    "libc++'s debug mode (_LIBCPP_DEBUG, _LIBCPP_ENABLE_DEBUG_MODE) changes the layout of the containers Orvalis shares: use libc++'s hardening modes instead"
#endif
#endif
