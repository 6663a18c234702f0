# The key-file settings store over real files under libFuzzer (included by fuzz/CMakeLists.txt).
if(TARGET es_keyfile_settings)
  add_executable(fuzz_settings ${CMAKE_CURRENT_LIST_DIR}/fuzz_settings.cpp)
  target_include_directories(fuzz_settings PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(fuzz_settings PRIVATE es_keyfile_settings)
  target_link_options(fuzz_settings PRIVATE -fsanitize=fuzzer)
endif()
