// Feeds arbitrary bytes through the inbox's message reader, and a push's payload through the
// notification decoder, as a message file dropped into the inbox would be read.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/date.hpp"
#include "platform/notify/local_push_channel.hpp"
#include "platform/notify/notification.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    using Channel = platform::notify::LocalPushChannel;
    if (const auto message = Channel::parseMessage(bytes)) {
        using Kind = Channel::Message::Kind;
        if (message->kind == Kind::push || message->kind == Kind::answer) {
            (void)platform::notify::Notification::fromPayload(message->text, "fuzz",
                                                              platform::core::Date{0.0});
        }
    }
    return 0;
}
