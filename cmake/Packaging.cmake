# The Debian package emberspire_<version>_<arch>.deb in the build folder, made at build time by
# packaging/debian/build-deb.sh from an install of this build below /usr.
find_program(ES_DPKG_DEB dpkg-deb)
find_program(ES_DPKG_SHLIBDEPS dpkg-shlibdeps)
set(EMBERSPIRE_DEB_MAINTAINER "Tarnwick <emberspire@tarnwick.example>" CACHE STRING
    "The Debian package's Maintainer field")

if(ES_DPKG_DEB AND ES_DPKG_SHLIBDEPS AND TARGET emberspire AND TARGET kvrpack AND TARGET data
   AND NOT EMBERSPIRE_SANITIZE AND NOT EMBERSPIRE_FUZZ)
  execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE es_deb_arch
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(EMBERSPIRE_DEB ${CMAKE_BINARY_DIR}/emberspire_${PROJECT_VERSION}_${es_deb_arch}.deb)
  file(GLOB es_deb_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/packaging/debian/*
       ${PROJECT_SOURCE_DIR}/resources/*.desktop ${PROJECT_SOURCE_DIR}/resources/screensavers/*
       ${PROJECT_SOURCE_DIR}/resources/*.xml ${PROJECT_SOURCE_DIR}/resources/*.[0-9])
  # The package's time stamps come from the last commit, so a new commit or checkout remakes it.
  include(${PROJECT_SOURCE_DIR}/cmake/SourceDateEpoch.cmake)
  list(APPEND es_deb_sources ${EMBERSPIRE_COMMIT_FILES})
  add_custom_command(OUTPUT ${EMBERSPIRE_DEB}
    COMMAND ${PROJECT_SOURCE_DIR}/packaging/debian/build-deb.sh ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR}
            ${PROJECT_SOURCE_DIR} ${PROJECT_VERSION} ${es_deb_arch} ${EMBERSPIRE_DEB_MAINTAINER}
            ${EMBERSPIRE_DEB}
    DEPENDS emberspire emberspire-headless kvrpack ${es_deb_sources}
            ${EMBERSPIRE_DATA_DIR}/c.kvr ${EMBERSPIRE_DATA_DIR}/b1.kvr ${EMBERSPIRE_DATA_DIR}/d.kvr
            ${EMBERSPIRE_DATA_DIR}/readme.htm ${EMBERSPIRE_RESOURCE_DIR}/emberspire.ico
    COMMENT "Making the Debian package ${EMBERSPIRE_DEB}"
    VERBATIM)
  add_custom_target(deb ALL DEPENDS ${EMBERSPIRE_DEB})
  add_dependencies(deb data)
  foreach(target IN ITEMS icons screenshots)
    if(TARGET ${target})
      add_dependencies(deb ${target})
    endif()
  endforeach()
endif()
