// check(ok) in the fuzz targets: a broken invariant says which one, then
// crashes so that libFuzzer keeps the input.
#pragma once

#include <cstdio>
#include <cstdlib>

#define check(ok) \
  ((ok) ? void()  \
        : (std::fprintf(stderr, "invariant failed: %s (line %d)\n", #ok, __LINE__), std::abort()))
