# Writes OUTPUT, a C++ source that embeds the bitmaps RESOURCE_DIR/<id>.bmp for the comma-separated
# IDS and enters them into the bitmap table at start-up. A file that does not exist (yet) is left
# out. The source is rewritten only when it changes, so an unchanged bitmap rebuilds nothing.
set(arrays "")
set(registrations "")
string(REPLACE "," ";" ids "${IDS}")
foreach(id IN LISTS ids)
  set(path "${RESOURCE_DIR}/${id}.bmp")
  if(NOT EXISTS "${path}")
    continue()
  endif()
  file(READ "${path}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n    " bytes "${bytes}")
  string(APPEND arrays "const unsigned char kBitmap${id}[] = {\n    ${bytes}\n};\n")
  string(APPEND registrations "        registerBitmap(${id}, kBitmap${id}, sizeof kBitmap${id});\n")
endforeach()

set(content "// Generated from the resource bitmaps; do not edit.
#include \"shell/linux/BitmapTable.h\"

namespace es {

namespace {

${arrays}
struct EmbeddedBitmaps {
    EmbeddedBitmaps() {
${registrations}    }
} embeddedBitmaps;

}  // namespace

}  // namespace es
")

set(old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL content)
  file(WRITE "${OUTPUT}" "${content}")
endif()
