# Compiler flags shared by every target: the same floating point on every platform (SSE2, no
# fused multiply-add contraction), so a seed gives the same show on Linux and on Windows.
add_compile_options(-Wall -Wextra -ffp-contract=off)
# Source and build folders are mapped away in file names, debug information and __FILE__, so that
# two builds in different folders give the same bytes. The build folder's map comes last: it is
# often inside the source folder, and the last matching map wins.
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}=.
                    -ffile-prefix-map=${CMAKE_BINARY_DIR}=build)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  add_compile_options(-msse2 -mfpmath=sse)
endif()
# GCC 12's straight-line vectorizer on x86_64 (-O2 and up) drops the rounding to float of
# `f += d * k` when f is used again in double, carrying the unrounded double on: the Linux build
# then left the Windows one from the first frame of a seeded run.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-fno-tree-slp-vectorize)
endif()
if(EMBERSPIRE_WERROR)
  add_compile_options(-Werror)
endif()
if(EMBERSPIRE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(EMBERSPIRE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "The fuzz targets need clang (configure with CXX=clang++)")
  endif()
  # Instrument everything for coverage; the fuzz targets add -fsanitize=fuzzer at link time.
  add_compile_options(-fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address)
endif()
