#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace riri {

/// The texts of the records of one overlay file, copied into a few large blocks: the records
/// kept as points' properties hold views of them and share the store, so a file of thousands
/// of points costs a few allocations for its texts instead of one per text. Filled by one
/// thread while the file is read, only read afterwards.
class OverlayTextStore {
  public:
    /// A copy of `text` that lives as long as the store.
    std::string_view keep(std::string_view text);

  private:
    static constexpr std::size_t kBlockSize = std::size_t{32} << 10;
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* next_ = nullptr;
    std::size_t left_ = 0;
};

}  // namespace riri
