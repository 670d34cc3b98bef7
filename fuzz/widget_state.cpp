// Feeds arbitrary bytes to the widget's kept state, as a state file would be read at start.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/widgetkit/home_screen_state.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    platform::widgetkit::HomeScreenState state;
    if (state.takeIn(bytes)) {
        (void)state.nextReload(platform::widgetkit::WidgetFamily::systemSmall,
                               platform::core::Date{0.0}, 900.0);
    }
    return 0;
}
