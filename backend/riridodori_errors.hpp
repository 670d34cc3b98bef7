#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "backend/web_service_error.hpp"
#include "platform/core/error.hpp"

namespace riri {

/// An error code that the backend put into an otherwise valid reply.
enum class RiridodoriBackendError {
    payload,             // -1
    dbwrite,             // -2
    dbread,              // -3
    invalidUdid,         // -4
    noData,              // -5
    invalidArgs,         // -6
    missingArgs,         // -7
    invalidDeviceToken,  // -8
    illegalRequest,      // -9
    missingDeviceToken,  // -11
    exception,           // -99
    codeError,           // -100
    queueError,          // -201
    methodNotFound,      // -404
    rateLimit,           // -666
    unauthorizedUser,    // -667
    unauthorized,        // 401
    unknownError,        // any other code except 0
};

/// The user text of a backend error.
std::string message(RiridodoriBackendError error);

/// Failures of the client's own logic.
enum class RiridodoriServiceError {
    phoneAppNeverUsed,
    netWork,
    genericServerError,
    missingLocalConfig,
    badResponseData,   ///< a feed body that is not a JSON array
    badRequestConfig,  ///< a configuration naming neither a feed file nor a search criterion
    processingError,
};

/// Any error a backend request can end with: the platform's URL errors (transport failures,
/// the -1000 of a request URL that cannot be built), the transport's and the backend's kinds,
/// and the client's own.
using ServiceError = std::variant<platform::core::Error, WebServiceError, RiridodoriServiceError,
                                  RiridodoriBackendError>;

/// The error as a value of one kind, or none when it is of another.
template <class T>
std::optional<T> errorAs(const std::optional<ServiceError>& error) {
    if (error) {
        if (const T* value = std::get_if<T>(&*error)) {
            return *value;
        }
    }
    return std::nullopt;
}

/// The generic description of an error, as a screen shows it when it has no text of its own
/// for the kind: the platform error's own description, else the platform's wording for an
/// error that carries no description ("The operation couldn’t be completed. (<type> error
/// <n>.)").
std::string localizedDescription(const ServiceError& error);

}  // namespace riri
