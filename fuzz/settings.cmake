# The key-file settings store over real files under libFuzzer (included by fuzz/CMakeLists.txt).
if(TARGET es_keyfile_settings)
  es_add_fuzzer(settings fuzz_settings.cpp DICT settings LIBS es_keyfile_settings)
endif()
