// Which outputs kvrpack create and import may write: a new file, or an existing pack that is not
// marked read-only. Anything else is refused before any input is read, so that a mistyped command
// (the output named after the model) cannot turn a model or a picture into a pack.
#pragma once

#include <string>

namespace es {

// "" when the pack may be written to `path`, else the refusal, naming the path. `force` lets any
// regular file be replaced, but never a folder, a device, a FIFO, a socket or a link to nothing.
// A symbolic link is judged by the file it leads to, which a write then replaces (the link stays).
// `order`, when not empty, is the command's usage with the output first: a file that is not a pack
// where the output was expected then most often means that it was named first by mistake.
std::string outputRefusal(const std::string& path, bool force, const std::string& order);

}  // namespace es
