#include "kvrpack/ToolPlatform.h"

namespace es {

ToolPlatform::ToolPlatform(Platform& systemPlatform) : system(systemPlatform) { setPlatform(this); }

ToolPlatform::~ToolPlatform() { setPlatform(nullptr); }

void ToolPlatform::messageBox(const char* text, const char* caption, MessageOwner) {
    messages.push_back({text ? text : "", caption ? caption : ""});
}

std::string ToolPlatform::firstMessage() const {
    return messages.empty() ? std::string() : messages.front().text;
}

}  // namespace es
