/*
 * Answers place searches from a gazetteer, turning each gazetteer place into a map item whose
 * title joins name, region and country and whose circular region grows with population. Each query
 * path gathers its results synchronously, then hands them to the handler in an async task on the
 * main queue, so the handler runs on a later turn even when nothing is found. A search from a
 * completion looks the place up by identifier and falls back to the first match for its title.
 */
#include "platform/components/local_search.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/main_queue.hpp"

namespace platform::components {

LocalSearch::LocalSearch(std::shared_ptr<const location::Gazetteer> gazetteer)
    : gazetteer_(gazetteer ? std::move(gazetteer) : location::Gazetteer::shared()) {}

LocalSearchMapItem LocalSearch::mapItem(const location::GazetteerPlace& place) {
    LocalSearchMapItem item;
    item.name = place.name;
    item.placemark.name = place.name;
    item.placemark.locality = place.name;
    std::string title = place.name;
    // Region and country are appended only when non-empty and different from the name, so a place
    // whose country bears its own name is not repeated in the title.
    for (const auto* part : {&place.adminName, &place.countryName}) {
        if (!part->empty() && *part != place.name) {
            title += ", " + *part;
        }
    }
    item.placemark.title = title;
    if (!place.countryCode.empty()) {
        item.placemark.isoCountryCode = place.countryCode;
    }
    item.placemark.coordinate = place.coordinate;
    // A town of ten thousand spans some 5 km, a city of ten million some 40 km.
    const double population = std::max<double>(1.0, static_cast<double>(place.population));
    const double radius =
        std::clamp(5'000.0 * std::pow(population / 10'000.0, 0.3), 5'000.0, 40'000.0);
    item.placemark.region = location::CircularRegion{place.coordinate, radius};
    return item;
}

std::string LocalSearch::placeSubtitle(const location::GazetteerPlace& place) {
    std::string subtitle = place.adminName;
    if (!place.countryName.empty()) {
        // The comma goes in only after a non-empty region; both empty gives an empty subtitle.
        subtitle += subtitle.empty() ? place.countryName : ", " + place.countryName;
    }
    return subtitle;
}

void LocalSearch::complete(const std::string& fragment, CompletionsHandler handler) const {
    std::vector<LocalSearchCompletion> completions;
    // Each completion carries the place identifier so the completion search can find exactly that
    // place again.
    for (const auto* place : gazetteer_->search(fragment, maximumResults)) {
        completions.push_back({place->name, placeSubtitle(*place), place->identifier});
    }
    // The handler and results are moved into the task; a null handler is skipped.
    core::MainQueue::shared().async(
        [handler = std::move(handler), completions = std::move(completions)]() mutable {
            if (handler) {
                handler(std::move(completions));
            }
        });
}

void LocalSearch::search(const LocalSearchCompletion& completion, SearchHandler handler) const {
    std::vector<LocalSearchMapItem> items;
    // An identifier the gazetteer does not know falls back to at most one match for the
    // completion's title.
    if (const auto* place = gazetteer_->place(completion.placeIdentifier)) {
        items.push_back(mapItem(*place));
    } else {
        for (const auto* found : gazetteer_->search(completion.title, 1)) {
            items.push_back(mapItem(*found));
        }
    }
    core::MainQueue::shared().async(
        [handler = std::move(handler), items = std::move(items)]() mutable {
            if (handler) {
                // The error is always empty; nothing found is an empty list.
                handler(std::move(items), std::nullopt);
            }
        });
}

void LocalSearch::search(const std::string& naturalLanguageQuery, SearchHandler handler) const {
    std::vector<LocalSearchMapItem> items;
    // A country's code or name finds the country first, as the platform's geocoder does.
    if (const auto* country = gazetteer_->countryNamed(naturalLanguageQuery)) {
        // The country item is added only when the gazetteer has an area for it, and it precedes
        // the place matches, so up to maximumResults + 1 items can come back.
        if (auto area = gazetteer_->countryArea(country->code)) {
            LocalSearchMapItem item;
            item.name = country->name;
            item.placemark.name = country->name;
            item.placemark.title = country->name;
            item.placemark.isoCountryCode = country->code;
            item.placemark.coordinate = area->center;
            item.placemark.region = area;
            items.push_back(std::move(item));
        }
    }
    for (const auto* place : gazetteer_->search(naturalLanguageQuery, maximumResults)) {
        items.push_back(mapItem(*place));
    }
    core::MainQueue::shared().async(
        [handler = std::move(handler), items = std::move(items)]() mutable {
            if (handler) {
                handler(std::move(items), std::nullopt);
            }
        });
}

}  // namespace platform::components
