/*
 * Turns a home-screen request's JSON into a WidgetRequest, draws one entry's view into a PNG file
 * and a JSON tree file, and builds the JSON replies for reload policies and widget descriptions.
 * The widgetOperations template parses the request once per operation, then calls renderEntry for
 * each entry with its position, and that position picks the file names. Bad input surfaces as
 * std::invalid_argument and failed drawing or writing as std::runtime_error, both left to the
 * caller.
 */
#include "platform/widgetkit/widget_service.hpp"

#include <filesystem>
#include <stdexcept>

#include "platform/core/atomic_file.hpp"
#include "platform/graphics/quick_png.hpp"
#include "platform/widgetkit/view_rendering.hpp"

namespace platform::widgetkit {

WidgetRequest WidgetRequest::fromJson(const std::string& text) {
    // Parsing without exceptions gives a discarded value for malformed text, which is not an
    // object, so bad JSON and a non-object take the same error.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) {
        throw std::invalid_argument("the request is not a JSON object");
    }
    WidgetRequest request;
    // A missing family becomes "", which matches no name and throws; a family present but not a
    // string makes value throw nlohmann's type_error instead.
    const auto family = widgetFamilyFromName(json.value("family", ""));
    if (!family) {
        throw std::invalid_argument("unknown widget family \"" + json.value("family", "") + "\"");
    }
    request.context.family = *family;
    const auto size = json.value("displaySize", nlohmann::json::object());
    request.context.displaySize = {size.value("width", 0.0), size.value("height", 0.0)};
    // The negated tests also reject NaN; a missing displaySize gives 0 by 0 and throws.
    if (!(request.context.displaySize.width > 0) || !(request.context.displaySize.height > 0)) {
        throw std::invalid_argument("the display size must be positive");
    }
    request.context.isPreview = json.value("isPreview", false);
    request.intent = json.value("intent", nlohmann::json::object());
    request.scale = json.value("scale", 2.0);
    // Zero and NaN fail the first test; 8 is accepted, 8.5 is not.
    if (!(request.scale > 0) || request.scale > 8) {
        throw std::invalid_argument("the scale must lie in (0, 8]");
    }
    // Any style other than exactly "light", a missing one included, draws dark.
    request.style = json.value("style", "dark") == "light" ? graphics::UserInterfaceStyle::light
                                                           : graphics::UserInterfaceStyle::dark;
    const auto output = json.value("output", nlohmann::json::object());
    request.outputDirectory = output.value("directory", ".");
    request.outputName = output.value("name", "widget");
    // The name becomes a file stem joined under the directory, so a separator or a dot name would
    // point outside a plain file there.
    if (request.outputName.empty() || request.outputName.find('/') != std::string::npos ||
        request.outputName == "." || request.outputName == "..") {
        throw std::invalid_argument("the output name must be a plain file name");
    }
    return request;
}

nlohmann::json renderEntry(const View& view, core::Date date, nlohmann::json summary,
                           const WidgetRequest& request, std::size_t index) {
    auto rendering = renderView(view, request.context.displaySize, request.scale, request.style);
    if (!rendering) {
        throw std::runtime_error("the widget's view could not be drawn");
    }
    // Entry 0 keeps the bare name and later ones add their index: "widget" gives widget.png,
    // widget-1.png, widget-2.png.
    const std::string stem =
        request.outputName + (index == 0 ? std::string() : "-" + std::to_string(index));
    // Called for each entry; an existing directory is left as it is, and one that cannot be made
    // throws std::filesystem::filesystem_error.
    std::filesystem::create_directories(request.outputDirectory);
    const auto png = (std::filesystem::path(request.outputDirectory) / (stem + ".png")).string();
    const auto dump = (std::filesystem::path(request.outputDirectory) / (stem + ".json")).string();
    // Entries are written at every reload and read once by the home screen: compressed for
    // speed, not size.
    if (!graphics::writeQuickPNG(rendering->image, png)) {
        throw std::runtime_error("could not write " + png);
    }
    // The tree is indented by one space per level; no durability is asked of the atomic write.
    if (!core::writeFileAtomically(dump, rendering->tree.dump(1), core::Durability::none)) {
        throw std::runtime_error("could not write " + dump);
    }
    // The url key is always present, JSON null when the view set no link.
    return {{"date", date.secondsSince1970},
            {"png", png},
            {"json", dump},
            {"url", rendering->url ? nlohmann::json(*rendering->url) : nlohmann::json()},
            {"entry", std::move(summary)}};
}

// The date is null when the policy carries none.
nlohmann::json reloadPolicyJson(const TimelineReloadPolicy& policy) {
    return {
        {"kind", reloadPolicyName(policy.kind)},
        {"date", policy.date ? nlohmann::json(policy.date->secondsSince1970) : nlohmann::json()}};
}

nlohmann::json describeWidget(const WidgetDescription& description) {
    nlohmann::json families = nlohmann::json::array();
    // Families keep the description's order and use their full names.
    for (const auto family : description.supportedFamilies) {
        families.push_back(widgetFamilyName(family));
    }
    return {{"kind", description.kind},
            {"intent", description.intentClass},
            {"displayName", description.displayName},
            {"description", description.description},
            {"supportedFamilies", families},
            {"contentMarginsDisabled", description.contentMarginsDisabled}};
}

}  // namespace platform::widgetkit
