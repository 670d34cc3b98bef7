// The entry view's dispatch, brand label, messages and medium layouts.
#include "widget/quakes_widget_entry_view.hpp"

#include "platform/core/platform_settings.hpp"
#include "platform/core/region_names.hpp"
#include "platform/core/text_case.hpp"
#include "platform/core/text_format.hpp"
#include "platform/core/url.hpp"
#include "widget/lumenfold_bundle.hpp"

namespace riri {

namespace core = platform::core;
namespace graphics = platform::graphics;
using platform::widgetkit::FontSpec;
using platform::widgetkit::Insets;
using platform::widgetkit::View;
using platform::widgetkit::WidgetFamily;

namespace {

// Returns the text unchanged when it parses as a URL and none otherwise, so an ID with characters
// a URL rejects gives no link rather than a broken one.
std::optional<std::string> validLink(const std::string& text) {
    if (!core::URL::fromString(text)) {
        return std::nullopt;
    }
    return text;
}

// A colour missing from the bundle's table falls back to black instead of failing the layout.
graphics::Color namedWidgetColor(std::string_view name) {
    return widgetColor(name).value_or(graphics::Color::black());
}

View background() {
    return View::color(namedWidgetColor("WidgetBackground")).ignoresSafeArea();
}

/// A localized format filled with one text; the English one when the translation does not
/// take it.
std::string formattedMessage(const std::string& key, const std::string& argument) {
    // The strict format fails when the translation does not take the one argument. The English
    // string of the same key is then filled by the lenient formatter.
    if (auto text = core::formatTextStrictly(widgetLocalized(key), {argument})) {
        return *text;
    }
    return core::formatText(lumenfoldBundle().localizedString(key, {"en"}), {argument});
}

}  // namespace

std::optional<std::string> eventLink(const std::string& eventID) {
    return validLink("org.orvandi.Riridodori://event/" + eventID);
}

std::optional<std::string> countryLink(const std::string& code) {
    return validLink("org.orvandi.Riridodori://country/" + code);
}

View QuakesWidgetEntryView::body() const {
    // Events count only when present and non-empty, so an entry whose events are an empty list
    // shows the empty layout.
    const bool hasEvents = entry_.events && !entry_.events->empty();
    // Only the large family gets the large layouts, and any other family falls through to the
    // medium ones. In both, an error outranks events.
    if (widgetFamily_ == WidgetFamily::systemLarge) {
        if (entry_.error) {
            return largeErrorView();
        }
        return hasEvents ? largeView() : largeEmptyView();
    }
    if (entry_.error) {
        return mediumErrorView();
    }
    return hasEvents ? mediumView() : mediumEmptyView();
}

View QuakesWidgetEntryView::brandLabel(double iconSize, double cornerRadius,
                                       double fontSize) const {
    // The icon is looked up in the bundle by name, and the brand text is the localized word
    // upper-cased, always white.
    return View::hstack({
        View::image(widgetImage("theIcon"), "theIcon")
            .resizable()
            .clipRounded(cornerRadius)
            .opacity(1.0)
            .frame(iconSize, iconSize),
        View::text(core::upperCasedText(widgetLocalized("Riridodori")))
            .foregroundColor(graphics::Color::white())
            .font(FontSpec::named("Arial-BoldMT", fontSize)),
    });
}

View QuakesWidgetEntryView::bottomBrandLabel(double iconSize, double cornerRadius,
                                             double fontSize) const {
    return View::vstack({
        View::spacer(),
        View::hstack({brandLabel(iconSize, cornerRadius, fontSize)}).padding(5),
    });
}

std::string QuakesWidgetEntryView::noEventsMessage() const {
    // The region name follows the locale setting read at each call.
    const auto locale = core::PlatformSettings::current().localeIdentifier;
    const std::string name =
        core::localizedRegionName(entry_.countryCode, locale).value_or(entry_.countryCode);
    // Only the code "US" takes the article, as in "the United States". A code with no regional
    // name is shown as the code itself.
    const std::string prefix = entry_.countryCode == "US" ? "the " : "";
    return formattedMessage("No major seismic event in %@ over the past 24 hours", prefix + name);
}

std::string QuakesWidgetEntryView::errorMessage() const {
    std::string message = widgetLocalized("An error occurred");
    // Without an error value the message is the localized text alone, with no parentheses.
    if (entry_.error) {
        message += " (" + localizedDescription(*entry_.error) + ")";
    }
    return message;
}

View QuakesWidgetEntryView::mediumView() const {
    const auto strongest = strongestEvent();
    const auto white = graphics::Color::white();
    View view = View::zstack({
        background(),
        View::vstack({bottomBrandLabel(16, 4, 11)}),
        View::hstack({
            View::vstack({
                             View::text(magnitudeText())
                                 .font(FontSpec::named("HelveticaNeue-CondensedBold", 40))
                                 .foregroundColor(white),
                             View::text(dayLabel())
                                 .font(FontSpec::named("HelveticaNeue", 12))
                                 .foregroundColor(white),
                         })
                .padding(9),
            View::text(summarySentence())
                .font(FontSpec::named("HelveticaNeue-Medium", 15))
                .foregroundColor(white)
                .padding(Insets{0, 0, 15, 10}),
        }),
    });
    // The widget links to the strongest event only when there is one and its link is valid;
    // otherwise the view has no URL.
    if (strongest) {
        if (auto link = eventLink(strongest->eventID)) {
            view = view.widgetURL(*link);
        }
    }
    return view;
}

namespace {

// The empty and error layouts differ only in their message and its padding (8 and 4).
View mediumMessageLayout(const View& brand, const std::string& message, double padding) {
    return View::zstack({
        background(),
        View::vstack({brand}),
        View::spacer(),
        View::text(message)
            .padding(padding)
            .foregroundColor(namedWidgetColor("AccentColor"))
            .font(FontSpec::system(18, graphics::FontWeight::bold)),
        View::spacer(),
    });
}

}  // namespace

View QuakesWidgetEntryView::mediumEmptyView() const {
    return mediumMessageLayout(bottomBrandLabel(16, 3, 11), noEventsMessage(), 8);
}

View QuakesWidgetEntryView::mediumErrorView() const {
    return mediumMessageLayout(bottomBrandLabel(16, 3, 11), errorMessage(), 4);
}

}  // namespace riri
