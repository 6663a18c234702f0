// Text from file fields for the terminal and for JSON. Names in models are fixed-size byte arrays
// that need not be terminated, and may hold any bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace es {

// The bytes of `field` up to its first zero byte or its end.
std::string fieldText(const char* field, size_t size);
// `text` in double quotes with quotes, backslashes and bytes outside printable ASCII as escapes
// (\" \\ \xNN), so a name can never break a line or a terminal.
std::string quoted(const std::string& text);
// `text` as a JSON string: quotes, backslashes and control characters escaped, and bytes from 128
// up taken as Latin-1 (\u00NN), so the result is valid JSON whatever the bytes.
std::string jsonString(const std::string& text);
// The shortest decimal that reads back as the same float ("inf" or "nan" when not finite).
std::string decimal(float value);
// "1 material", "2 materials": the count and the noun, plural unless the count is one. `plural` is
// for nouns that do not just take an "s" ("entry", "entries").
std::string counted(uint64_t count, const char* noun, const char* plural = nullptr);
// A float as JSON: its decimal, or null when not finite.
std::string jsonNumber(float value);

}  // namespace es
