#pragma once

#include <memory>
#include <optional>
#include <string>

namespace platform::ui {

/// The system's clipboard. The shared one keeps its text in memory (headless runs, tests);
/// a windowed host installs its window system's clipboard.
class Clipboard {
  public:
    virtual ~Clipboard() = default;
    virtual bool setText(const std::string& text) = 0;
    virtual std::optional<std::string> text() const = 0;

    static Clipboard& shared();
    /// Installs a clipboard (none: back to an empty one in memory).
    static void setShared(std::shared_ptr<Clipboard> clipboard);
};

/// A clipboard in memory.
class MemoryClipboard : public Clipboard {
  public:
    bool setText(const std::string& text) override {
        text_ = text;
        return true;
    }
    std::optional<std::string> text() const override { return text_; }

  private:
    std::optional<std::string> text_;
};

}  // namespace platform::ui
