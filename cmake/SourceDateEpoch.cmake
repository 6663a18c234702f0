# EMBERSPIRE_SOURCE_DATE_EPOCH: the time every shipped file carries, so that two builds of the same
# commit give the same bytes. SOURCE_DATE_EPOCH from the environment, else the last commit's time;
# a new commit or checkout configures again.
# EMBERSPIRE_COMMIT_FILES: git's record of the checked-out commit, which rules that depend on the
# commit's time depend on, so that a new commit or checkout runs them again.
execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} rev-parse --absolute-git-dir
                OUTPUT_VARIABLE es_git_dir OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
set(EMBERSPIRE_COMMIT_FILES)
foreach(head IN ITEMS HEAD logs/HEAD)
  if(es_git_dir AND EXISTS ${es_git_dir}/${head})
    list(APPEND EMBERSPIRE_COMMIT_FILES ${es_git_dir}/${head})
  endif()
endforeach()
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(EMBERSPIRE_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
  execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
                  OUTPUT_VARIABLE EMBERSPIRE_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                  ERROR_QUIET)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${EMBERSPIRE_COMMIT_FILES})
endif()
if(NOT EMBERSPIRE_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  # Outside a clone and without the variable: the start of 2026, a fixed time all the same.
  set(EMBERSPIRE_SOURCE_DATE_EPOCH 1767225600)
endif()
