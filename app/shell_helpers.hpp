#pragma once

#include <optional>
#include <string>
#include <utility>

#include "platform/core/error.hpp"

// Small helpers of the application shell, used by several screens and by the application state.
namespace riri {

/// The country the device is in, as (code, name): the country of the last placemark of the
/// device position stored in the app group ("State.gps.cc", "State.gps.countryName"), else the
/// region of the current locale ("US" when it has none) with the locale's name for it. The
/// name falls back to the code.
std::pair<std::string, std::string> currentCountry();

/// The name of a region code in the user's locale; the code itself when there is none.
std::string regionName(const std::string& code);

/// Whether an error is to be reported as a connection problem: false for every error of the
/// URL loading domain; for any other domain, true for the codes of a missing or refused
/// network (-1020, -1019, -1018, -1010, -1009, -1008, -1007, -1006, -1005, -1004, -1003,
/// -2000, -1200).
bool isConnectivityError(const platform::core::Error& error);

/// The path of `fileName` in the application's documents folder; none when there is no such
/// folder.
std::optional<std::string> documentsFilePath(const std::string& fileName);

}  // namespace riri
