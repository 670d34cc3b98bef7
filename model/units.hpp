#pragma once

namespace riri {

/// The application's unit choice: true for kilometres (and metres), false for miles (and
/// feet). The user's choice in the app-group key "State.units" ("metric" or "imperial") wins;
/// otherwise (no suite, no value, another text) the locale's measurement system decides.
bool usesMetric();

}  // namespace riri
