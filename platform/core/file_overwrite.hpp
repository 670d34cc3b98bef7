#pragma once

#include <string>
#include <string_view>

namespace platform::core {

/// Writes `bytes` over the file at `path` in place, creating it when missing, and cuts it to
/// their length. An existing file keeps its blocks: the file system neither frees them nor
/// allocates new ones, nor flushes the file at close as it does one first cut to nothing.
/// Not atomic: a reader meanwhile can see old and new bytes mixed. For outputs that are
/// rewritten again and again and read only once their writer has said they are done. False
/// when the file cannot be written.
bool overwriteFile(const std::string& path, std::string_view bytes);

}  // namespace platform::core
