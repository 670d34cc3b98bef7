/*
 * Holds the process-wide clipboard, which is a memory clipboard made on first use until a host
 * installs another.
 */
#include "platform/ui/clipboard.hpp"

namespace platform::ui {

namespace {

std::shared_ptr<Clipboard>& installed() {
    static std::shared_ptr<Clipboard> clipboard = std::make_shared<MemoryClipboard>();
    return clipboard;
}

}  // namespace

Clipboard& Clipboard::shared() {
    return *installed();
}

void Clipboard::setShared(std::shared_ptr<Clipboard> clipboard) {
    // Installing null puts back a new, empty memory clipboard.
    installed() = clipboard ? std::move(clipboard) : std::make_shared<MemoryClipboard>();
}

}  // namespace platform::ui
