#include "backend/web_service_error.hpp"

namespace riri {

std::string WebServiceError::message() const {
    switch (kind) {
        case Kind::status:
            // The misspelling is the text users have always been shown.
            return "unexepected " + std::to_string(code) + " response from server";
        case Kind::badResponse:
            return "bad response from server";
        case Kind::noResponse:
            return "no response from server";
        case Kind::parsing:
            return "parsing issues";
    }
    return {};
}

}  // namespace riri
