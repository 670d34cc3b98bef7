#include "model/backend_response.hpp"

#include "model/json_number.hpp"

namespace riri {

using platform::core::JsonValue;

std::optional<BackendResponse> BackendResponse::fromJson(const std::optional<JsonValue>& json) {
    if (!json || !json->isObject()) {
        return std::nullopt;
    }
    BackendResponse response;

    if (const auto errorPart = (*json)["error"]; errorPart && errorPart->isObject()) {
        const auto code = (*errorPart)["code"];
        if (const auto value = code ? code->asInteger() : std::nullopt) {
            response.error = *value;
            // A message beside code 0 is not an error message.
            if (*value != 0) {
                if (const auto message = (*errorPart)["message"]) {
                    if (const auto text = message->asText()) {
                        response.error_msg = std::string(*text);
                    }
                }
            }
        }
    }

    const auto result = (*json)["result"];
    bool resultArrayOfObjects = false;
    if (result && result->isArray()) {
        resultArrayOfObjects = true;
        result->forEachElement([&](const JsonValue& element) {
            resultArrayOfObjects = resultArrayOfObjects && element.isObject();
        });
    }
    if (resultArrayOfObjects) {
        std::vector<std::shared_ptr<INGVEvent>> events;
        events.reserve(result->size());
        result->forEachElement([&](const JsonValue& element) {
            if (auto decoded = INGVEvent::fromJson(element)) {
                events.push_back(std::move(decoded));
            }
        });
        response.events = std::move(events);
    } else if (result && result->isObject()) {
        response.event = INGVEvent::fromJson(*result);
    } else {
        response.genericJsonData = *json;
    }

    if (const auto count = (*json)["resultsCount"]) {
        response.resultsCount = count->asInteger();
    }
    return response;
}

std::optional<BackendResponse> BackendResponse::fromList(const std::optional<JsonValue>& list) {
    if (!list || !list->isArray()) {
        return std::nullopt;
    }
    BackendResponse response;
    const std::size_t size = list->size();
    std::optional<JsonValue> first;
    bool allObjects = true;
    list->visitElements([&](const JsonValue& element) {
        allObjects = allObjects && element.isObject();
        if (!first) {
            first = element;
        }
    });
    if (!first || !allObjects) {
        return response;
    }

    // Feeds are long: the elements are walked in place rather than copied into a list first.
    bool countSearched = false;
    if (first->contains("ma") || first->contains("ma_low")) {
        // The event decoder reports "total" as it goes, which saves a second search.
        std::vector<std::shared_ptr<INGVEvent>> events;
        events.reserve(size);
        list->visitElements([&](const JsonValue& element) {
            INGVEvent::ListCount count;
            if (auto decoded = INGVEvent::fromDict(element, count)) {
                events.push_back(std::move(decoded));
            }
            if (count.present && !countSearched) {
                countSearched = true;
                response.resultsCount = count.value;
            }
        });
        countSearched = true;
        response.events = std::move(events);
    }
    if (first->contains("eval")) {
        std::vector<std::shared_ptr<TsunamiStatement>> tsunamis;
        tsunamis.reserve(size);
        list->visitElements([&](const JsonValue& element) {
            if (auto statement = TsunamiStatement::fromDict(element)) {
                tsunamis.push_back(std::move(statement));
            }
        });
        response.tsunamis = std::move(tsunamis);
    }

    if (!countSearched) {
        list->visitElements([&](const JsonValue& element) {
            if (countSearched) {
                return;
            }
            if (const auto total = element["total"]) {
                response.resultsCount = json_number::integerValue(*total);
                countSearched = true;
            }
        });
    }
    return response;
}

std::optional<BackendResponse> BackendResponse::fromData(std::string_view bytes) {
    auto json = JsonValue::parse(bytes);
    if (!json) {
        return std::nullopt;
    }
    if (json->isArray()) {
        return fromList(json);
    }
    return fromJson(json);
}

}  // namespace riri
