#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "platform/intents/intent.hpp"
#include "platform/intents/intent_response.hpp"

namespace platform::intents {

/// An intent with the response it got, as the system hands it to a snippet view.
struct Interaction {
    std::shared_ptr<const Intent> intent;
    std::shared_ptr<const IntentResponse> intentResponse;  ///< none before the answer
};

/// What the snippet view is asked to show: names of the intent's parameters
/// ("RecentEventsInNationQuery.territoryCode").
using InteractionParameters = std::set<std::string>;

enum class InteractiveBehavior { none, nextView, launch, genericAction };

struct HostedViewSize {
    double width = 0;
    double height = 0;
    friend bool operator==(const HostedViewSize&, const HostedViewSize&) = default;
};

/// What the host offers a snippet view: the largest size it may take.
struct ExtensionContext {
    HostedViewSize hostedViewMaximumAllowedSize{320, 1000};
};

/// The principal view controller of a snippet extension. configure... answers exactly once
/// with whether it shows the parameters itself, the parameters it shows and its size.
class HostedViewControlling {
  public:
    using ConfigureCompletion =
        std::function<void(bool success, InteractionParameters parameters, HostedViewSize size)>;

    virtual ~HostedViewControlling() = default;
    virtual void configureViewForParameters(const InteractionParameters& parameters,
                                            const Interaction& interaction,
                                            InteractiveBehavior behavior,
                                            const ExtensionContext& context,
                                            ConfigureCompletion completion) = 0;
};

}  // namespace platform::intents
