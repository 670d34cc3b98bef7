/*
 * Turns the client's error kinds into text. message gives the user wording of each backend error,
 * and localizedDescription picks what a screen shows for any ServiceError by visiting its active
 * alternative.
 */
#include "backend/riridodori_errors.hpp"

namespace riri {

std::string message(RiridodoriBackendError error) {
    switch (error) {
        case RiridodoriBackendError::payload:
            return "error in response payload";
        case RiridodoriBackendError::dbwrite:
            return "error while storing data";
        case RiridodoriBackendError::dbread:
            return "error while reading data";
        case RiridodoriBackendError::invalidUdid:
            return "device id is invalid";
        case RiridodoriBackendError::noData:
            return "no data";
        case RiridodoriBackendError::invalidArgs:
            return "invalid argument";
        case RiridodoriBackendError::missingArgs:
            return "missing argument";
        case RiridodoriBackendError::invalidDeviceToken:
            return "invalid device token";
        case RiridodoriBackendError::illegalRequest:
            return "request was invalid";
        case RiridodoriBackendError::missingDeviceToken:
            return "missing device token";
        case RiridodoriBackendError::exception:
            return "exception occurred";
        case RiridodoriBackendError::codeError:
            return "generic application error";
        case RiridodoriBackendError::queueError:
            return "internal queue service down";
        case RiridodoriBackendError::methodNotFound:
            return "unknown API method";
        case RiridodoriBackendError::rateLimit:
            return "please try again in 10 minutes.";
        case RiridodoriBackendError::unauthorizedUser:
            return "Unauthorized user - Please, try to turn OFF and ON push notifications in app "
                   "settings";
        case RiridodoriBackendError::unauthorized:
            return "Unauthorized";
        case RiridodoriBackendError::unknownError:
            return "Unknown error";
    }
    // Reached only for a value outside the enumerators, which a switch over an enum class does not
    // rule out.
    return "Unknown error";
}

namespace {

// index is the enumerator's position from 0, not the backend code:
// RiridodoriBackendError::rateLimit gives "error 14", though the backend sent -666.
std::string genericWording(const char* type, int index) {
    return "The operation couldn\u2019t be completed. (Riridodori." + std::string(type) +
           " error " + std::to_string(index) + ".)";
}

}  // namespace

std::string localizedDescription(const ServiceError& error) {
    struct Describe {
        std::string operator()(const platform::core::Error& e) const {
            // A platform error already carries its description, so it is shown as it is.
            return e.localizedDescription;
        }
        std::string operator()(const WebServiceError& e) const {
            // Only the kind's value shows, so two transport errors of one kind read alike.
            return genericWording("WebServiceError", static_cast<int>(e.kind));
        }
        std::string operator()(RiridodoriServiceError e) const {
            return genericWording("RiridodoriServiceError", static_cast<int>(e));
        }
        std::string operator()(RiridodoriBackendError e) const {
            return genericWording("RiridodoriBackendError", static_cast<int>(e));
        }
    };
    // std::visit calls the overload for the variant's active alternative; a new alternative
    // without an overload does not compile.
    return std::visit(Describe{}, error);
}

}  // namespace riri
