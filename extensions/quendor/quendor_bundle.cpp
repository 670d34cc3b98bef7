/*
 * Builds Quendor's resource bundle once and hands it to the backend client's options.
 */
#include "extensions/quendor/quendor_bundle.hpp"

#include <string>

namespace riri {

const platform::core::Bundle& quendorBundle() {
    static const platform::core::Bundle bundle(platform::core::Bundle::main().resourcePath() +
                                               "/extensions/Quendor");
    return bundle;
}

WebServiceOptions quendorServiceOptions() {
    auto options = WebServiceOptions::extension();
    // The pointer stays valid because the bundle is a function-local static.
    options.bundle = &quendorBundle();
    return options;
}

}  // namespace riri
