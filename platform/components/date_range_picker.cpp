#include "platform/components/date_range_picker.hpp"

namespace platform::components {

DateRangePickerTheme& DateRangePicker::currentTheme() {
    static DateRangePickerTheme theme;
    return theme;
}

}  // namespace platform::components
