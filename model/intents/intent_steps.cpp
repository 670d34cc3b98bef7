/*
 * Drives the intent handlers from JSON requests, one step at a time. runIntentStep rebuilds the
 * intent with intentFromJson and asks the extension for its handler. It then tries codedStep for
 * the two intents that have confirm and handle operations, and nationQueryStep for
 * SelectNationQuery; the first one that accepts both the intent and the handler answers. Handlers
 * answer through completions, which waitForAnswer turns into a blocking call. Responses travel as
 * JSON through responseToJson and responseFromJson, and every malformed or unserved request ends
 * in std::invalid_argument.
 */
#include "model/intents/intent_steps.hpp"

#include <future>
#include <mutex>
#include <stdexcept>

#include "model/intents/country.hpp"
#include "model/intents/recent_events_in_nation_query.hpp"
#include "model/intents/recent_events_in_nation_query_handling.hpp"
#include "model/intents/recent_events_in_nation_query_response.hpp"
#include "model/intents/recent_events_near_city_intent.hpp"
#include "model/intents/recent_events_near_city_intent_handling.hpp"
#include "model/intents/recent_events_near_city_intent_response.hpp"
#include "model/intents/select_nation_query.hpp"
#include "model/intents/select_nation_query_handling.hpp"
#include "model/intents/select_nation_query_response.hpp"
#include "platform/intents/intent_json.hpp"

namespace riri {

using platform::intents::Intent;
using platform::intents::IntentResponse;
using platform::intents::parametersFromJson;
using platform::intents::parametersToJson;

namespace {

/// Starts work that answers through a completion and waits for the first answer; a second
/// call of the completion is ignored.
template <class Value, class Start>
Value waitForAnswer(Start start) {
    // The promise and the flag are shared with the completion. A completion that the handler keeps
    // and calls after this returns still finds them alive, and call_once prevents a second
    // set_value, which would throw.
    auto promise = std::make_shared<std::promise<Value>>();
    auto once = std::make_shared<std::once_flag>();
    auto future = promise->get_future();
    start([promise, once](Value value) {
        std::call_once(*once, [&] { promise->set_value(std::move(value)); });
    });
    // Blocks the calling thread until the completion has run; if it already ran before start
    // returned, the value is ready at once.
    return future.get();
}

// Names the known raw codes for readers of the JSON, and any other value gives "unknown";
// codedResponseFromJson reads back only "code", never this name.
const char* codeName(long code) {
    switch (code) {
        case 0:
            return "unspecified";
        case 1:
            return "ready";
        case 2:
            return "continueInApp";
        case 3:
            return "inProgress";
        case 4:
            return "success";
        case 5:
            return "failure";
        case 6:
            return "failureRequiringAppLaunch";
        case 100:
            return "successNoEvents";
        default:
            return "unknown";
    }
}

template <class Response>
nlohmann::json codedResponseJson(const Response& response) {
    const auto raw = static_cast<long>(response.code());
    return {{"class", response.className()},
            {"code", raw},
            {"codeName", codeName(raw)},
            {"parameters", parametersToJson(response.parameters())}};
}

template <class Response>
std::shared_ptr<IntentResponse> codedResponseFromJson(const nlohmann::json& json) {
    // A missing "code" reads as 0, and any value that codeFromRawValue rejects throws.
    const auto raw = json.value("code", 0L);
    auto code = Response::codeFromRawValue(raw);
    if (!code) {
        throw std::invalid_argument("no response code " + std::to_string(raw));
    }
    auto response = std::make_shared<Response>(*code, std::nullopt);
    // Parameters default to an empty object and replace whatever the constructor set.
    response->parameters() = parametersFromJson(json.value("parameters", nlohmann::json::object()));
    return response;
}

nlohmann::json resolutionJson(const platform::intents::ObjectResolutionResult& result) {
    nlohmann::json objects = nlohmann::json::array();
    for (const auto& object : result.objects()) {
        objects.push_back(platform::intents::objectToJson(object));
    }
    // kind is the resolution kind's name, and objects keep the result's order.
    return {{"kind", std::string(platform::intents::resolutionKindName(result.kind()))},
            {"objects", objects}};
}

nlohmann::json optionalCountryJson(const std::optional<Country>& country) {
    return country ? platform::intents::objectToJson(*country) : nlohmann::json(nullptr);
}

nlohmann::json nationQueryStep(SelectNationQueryHandling& handler, const SelectNationQuery& intent,
                               const std::string& step) {
    // resolve waits for the handler to resolve the country parameter and reports the result under
    // resolutions.country.
    if (step == "resolve") {
        auto result = waitForAnswer<CountryResolutionResult>(
            [&](auto completion) { handler.resolveCountryForSelectCountry(intent, completion); });
        return {{"resolutions", {{"country", resolutionJson(result)}}}};
    }
    if (step == "options") {
        using Answer = std::pair<std::optional<platform::intents::ObjectCollection<Country>>,
                                 std::optional<platform::core::Error>>;
        // The handler's two-argument completion is folded into one pair so that waitForAnswer can
        // carry it.
        auto answer = waitForAnswer<Answer>([&](auto completion) {
            handler.provideCountryOptionsCollectionForSelectCountry(
                intent, [completion](auto collection, auto error) {
                    completion(Answer{std::move(collection), std::move(error)});
                });
        });
        nlohmann::json reply;
        // error appears only when the handler gave one. sections is always present, and it is
        // empty when no collection came back; a section without a title gets null.
        if (answer.second) {
            reply["error"] = answer.second->localizedDescription;
        }
        nlohmann::json sections = nlohmann::json::array();
        if (answer.first) {
            for (const auto& section : answer.first->sections()) {
                nlohmann::json items = nlohmann::json::array();
                for (const auto& item : section.items) {
                    items.push_back(platform::intents::objectToJson(item));
                }
                sections.push_back({{"title", section.title ? nlohmann::json(*section.title)
                                                            : nlohmann::json(nullptr)},
                                    {"items", items}});
            }
        }
        reply["sections"] = sections;
        return reply;
    }
    if (step == "default") {
        // default calls the handler directly, since that operation returns its country without a
        // completion; no country is written as null.
        return {{"country", optionalCountryJson(handler.defaultCountryForSelectCountry(intent))}};
    }
    // Reached for any step name other than resolve, options and default.
    throw std::invalid_argument("SelectNationQuery has no step \"" + step + "\"");
}

/// The resolve, confirm and handle steps of an intent whose handling protocol has a confirm
/// and a handle operation; none when the intent or the handler is not of these classes.
template <class IntentType, class Handling, class Response>
std::optional<nlohmann::json> codedStep(
    const Intent& intent, platform::intents::IntentHandling* handler, const std::string& step,
    void (Handling::*confirm)(const IntentType&, typename Handling::Completion),
    void (Handling::*handle)(const IntentType&, typename Handling::Completion)) {
    // If either cast fails, this instantiation does not serve the request, and returning none lets
    // runIntentStep try the next kind.
    const auto* typed = dynamic_cast<const IntentType*>(&intent);
    auto* handling = dynamic_cast<Handling*>(handler);
    if (typed == nullptr || handling == nullptr) {
        return std::nullopt;
    }
    if (step == "resolve") {
        // resolve answers with an empty resolutions object without calling the handler.
        return nlohmann::json{{"resolutions", nlohmann::json::object()}};
    }
    // Other step names give none; runIntentStep finds no other taker and then throws.
    if (step != "confirm" && step != "handle") {
        return std::nullopt;
    }
    // The step name picks which member function runs; both share the Completion signature.
    auto operation = step == "confirm" ? confirm : handle;
    auto response = waitForAnswer<Response>(
        [&](auto completion) { (handling->*operation)(*typed, completion); });
    return nlohmann::json{{"response", responseToJson(response)}};
}

}  // namespace

std::shared_ptr<Intent> intentFromJson(const nlohmann::json& json) {
    // The class must be a JSON string; its value picks one of three intent types, and any other
    // value throws.
    if (!json.is_object() || !json.contains("class") || !json["class"].is_string()) {
        throw std::invalid_argument("an intent needs a \"class\"");
    }
    const auto className = json["class"].get<std::string>();
    const auto parameters = json.value("parameters", nlohmann::json::object());
    std::shared_ptr<Intent> intent;
    if (className == RecentEventsInNationQuery::kClassName) {
        intent = std::make_shared<RecentEventsInNationQuery>();
    } else if (className == RecentEventsNearCityIntent::kClassName) {
        intent = std::make_shared<RecentEventsNearCityIntent>();
    } else if (className == SelectNationQuery::kClassName) {
        intent = std::make_shared<SelectNationQuery>();
    } else {
        throw std::invalid_argument("unknown intent class \"" + className + "\"");
    }
    // The "country" parameter is paired with Country's class name for parametersFromJson; all
    // other parameters are decoded without a class.
    intent->parameters() = parametersFromJson(parameters, {{"country", Country::kClassName}});
    return intent;
}

nlohmann::json responseToJson(const IntentResponse& response) {
    // Each coded response class gets code and codeName. A response of another class is still
    // written, with class and parameters only, but responseFromJson throws on that form.
    if (const auto* nation = dynamic_cast<const RecentEventsInNationQueryResponse*>(&response)) {
        return codedResponseJson(*nation);
    }
    if (const auto* city = dynamic_cast<const RecentEventsNearCityIntentResponse*>(&response)) {
        return codedResponseJson(*city);
    }
    if (const auto* select = dynamic_cast<const SelectNationQueryResponse*>(&response)) {
        return codedResponseJson(*select);
    }
    return {{"class", response.className()},
            {"parameters", parametersToJson(response.parameters())}};
}

std::shared_ptr<IntentResponse> responseFromJson(const nlohmann::json& json) {
    // A non-object or a missing class gives an empty name, which matches no class and throws.
    const auto className = json.is_object() ? json.value("class", std::string()) : std::string();
    if (className == RecentEventsInNationQueryResponse::kClassName) {
        return codedResponseFromJson<RecentEventsInNationQueryResponse>(json);
    }
    if (className == RecentEventsNearCityIntentResponse::kClassName) {
        return codedResponseFromJson<RecentEventsNearCityIntentResponse>(json);
    }
    if (className == SelectNationQueryResponse::kClassName) {
        return codedResponseFromJson<SelectNationQueryResponse>(json);
    }
    throw std::invalid_argument("unknown response class \"" + className + "\"");
}

nlohmann::json runIntentStep(platform::intents::IntentsExtension& extension,
                             const std::string& step, const nlohmann::json& request) {
    if (!request.is_object() || !request.contains("intent")) {
        throw std::invalid_argument("the request needs an \"intent\"");
    }
    auto intent = intentFromJson(request["intent"]);
    // A null handler passes through: every dynamic cast of it fails, so the request ends in the
    // final throw.
    auto handler = extension.handlerForIntent(*intent);

    // Each attempt falls through on a class mismatch, so the intent kinds are tried in turn.
    if (auto reply = codedStep<RecentEventsInNationQuery, RecentEventsInNationQueryHandling,
                               RecentEventsInNationQueryResponse>(
            *intent, handler.get(), step,
            &RecentEventsInNationQueryHandling::confirmRecentEventsInCountry,
            &RecentEventsInNationQueryHandling::handleRecentEventsInCountry)) {
        return *reply;
    }
    if (auto reply = codedStep<RecentEventsNearCityIntent, RecentEventsNearCityIntentHandling,
                               RecentEventsNearCityIntentResponse>(
            *intent, handler.get(), step,
            &RecentEventsNearCityIntentHandling::confirmRecentEventsNearCity,
            &RecentEventsNearCityIntentHandling::handleRecentEventsNearCity)) {
        return *reply;
    }
    // SelectNationQuery has no confirm or handle step, so it gets its own dispatcher.
    if (auto* select = dynamic_cast<const SelectNationQuery*>(intent.get())) {
        if (auto* handling = dynamic_cast<SelectNationQueryHandling*>(handler.get())) {
            return nationQueryStep(*handling, *select, step);
        }
    }
    // Reached for a step that the matched kind does not serve, a handler of the wrong class, or no
    // handler at all.
    throw std::invalid_argument("the extension does not serve \"" + step + "\" for " +
                                intent->className());
}

}  // namespace riri
