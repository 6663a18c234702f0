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
# Hardening. The Linux programs take the flags Debian's own packages are built with: those that
# dpkg-buildflags adds for hardening=+all over hardening=-all (fortified functions, stack
# protection, read-only relocations bound at start). The Windows saver takes what mingw-w64 has of
# the same: stack protection and the address-space randomisation and no-execute bits. None of these
# touch the arithmetic; the sanitizer and fuzz builds have their own instrumentation instead.
if(NOT EMBERSPIRE_SANITIZE AND NOT EMBERSPIRE_FUZZ)
  if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
    add_compile_options(-fstack-protector-strong)
    add_link_options(-fstack-protector-strong -Wl,--dynamicbase -Wl,--nxcompat)
  else()
    find_program(ES_DPKG_BUILDFLAGS dpkg-buildflags)
  endif()
  if(ES_DPKG_BUILDFLAGS)
    foreach(kind IN ITEMS CPPFLAGS CXXFLAGS LDFLAGS)
      foreach(setting IN ITEMS +all -all)
        execute_process(
          COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=${setting}
                  ${ES_DPKG_BUILDFLAGS} --get ${kind}
          WORKING_DIRECTORY ${CMAKE_BINARY_DIR} OUTPUT_VARIABLE flags
          OUTPUT_STRIP_TRAILING_WHITESPACE)
        separate_arguments(es_${kind}${setting} UNIX_COMMAND "${flags}")
      endforeach()
      set(es_hardening_${kind} ${es_${kind}+all})
      list(REMOVE_ITEM es_hardening_${kind} ${es_${kind}-all})
    endforeach()
    # Fortification needs the optimizer, so an unoptimized build goes without it.
    add_compile_options("$<$<NOT:$<CONFIG:Debug>>:${es_hardening_CPPFLAGS}>"
                        ${es_hardening_CXXFLAGS})
    add_link_options(${es_hardening_LDFLAGS})
    message(STATUS "Hardening: ${es_hardening_CPPFLAGS} ${es_hardening_CXXFLAGS} "
                   "${es_hardening_LDFLAGS}")
  endif()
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
