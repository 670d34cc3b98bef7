#pragma once

#include <string>

namespace riri {

/// Shows `message` as a toast (showToastMessage) on a later turn of the main queue, in the
/// order of the calls. Callable from any thread; returns at once.
void showToastMessageOnMain(std::string message);

}  // namespace riri
