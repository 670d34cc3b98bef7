#pragma once

#include <string>

namespace riri {

/// A uniformly chosen integer in [lower, upper]. Bounds the other way round are swapped.
int randomInteger(int lower, int upper);

/// The first two letters of the device's first preferred language when the application has
/// texts for it ("en", "it", "es", "fr", "id", "el", "de", "jp", "ru", "tr", "nl", "ro",
/// "hu", "zh", "pt", "ko", "hr"), else "en". The list says "jp" where language tags say
/// "ja"; callers and the backend rely on the list as it stands, so Japanese gives "en".
std::string supportedLanguageCode();

}  // namespace riri
