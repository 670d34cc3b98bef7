/*
 * Builds and fills the second fact page of an event in two equal columns. The left column holds
 * population and review status, the right holds region and the phase and station counts.
 * `loadView` lays out titles and values through `DetailPageLayout` and stores weak pointers to
 * them. `viewDidLoad` runs once with `event` set, colours the labels and writes each value, using
 * "-" where the data say nothing.
 */
#include "lists/detail/quake_detail_view_controller2.hpp"

#include "app/riridodori_singleton.hpp"
#include "lists/detail/detail_page_layout.hpp"
#include "model/ui/event_row_labels.hpp"
#include "platform/core/decimal_format.hpp"
#include "platform/core/string_table.hpp"

namespace riri {

namespace core = platform::core;
namespace graphics = platform::graphics;
namespace ui = platform::ui;

namespace {

std::string countText(const std::optional<std::int64_t>& count) {
    // A missing count shows "-" on its own side; `phc` 12 with no `stc` gives "12 / -".
    return count ? std::to_string(*count) : "-";
}

}  // namespace

void QuakeDetailViewController2::loadView() {
    DetailPageLayout page;
    // Example: a 375-point page gives half = 187.5 and columns 163.5 wide; the right column starts
    // at x = 199.5.
    const double half = page.width() / 2;
    const double column = half - 24;
    const graphics::Font valueFont = graphics::Font::systemFont(14);
    populationTitle = page.title(12, 8, column, core::localized("POPULATION"));
    populationLabel = page.value(12, 22, column, 36, valueFont, 2);
    flinnEngdahlTitle = page.title(half + 12, 8, column, core::localized("REGION"));
    flinnEngdahlRegion = page.value(half + 12, 22, column, 36, valueFont, 2);
    reviewStatusTitle = page.title(12, 68, column, core::localized("REVIEW STATUS"));
    reviewStatus = page.value(12, 82, column, 36, valueFont, 2);
    phaseAndStationsTitle = page.title(half + 12, 68, column, core::localized("PHASES / STATIONS"));
    phaseAndStationsCount = page.value(half + 12, 82, column, 18, valueFont);
    // Both columns keep half the width when the page is narrower than the screen.
    for (const auto& label : {populationTitle, populationLabel, reviewStatusTitle, reviewStatus}) {
        if (auto shown = label.lock()) {
            // The left column grows with the page while its right margin also stretches. The right
            // column stretches its left margin and width, so both keep roughly half the page.
            shown->setAutoresizingMask(ui::flexibleWidth | ui::flexibleRightMargin);
        }
    }
    for (const auto& label :
         {flinnEngdahlTitle, flinnEngdahlRegion, phaseAndStationsTitle, phaseAndStationsCount}) {
        if (auto shown = label.lock()) {
            shown->setAutoresizingMask(ui::flexibleLeftMargin | ui::flexibleWidth);
        }
    }
    setView(page.view);
}

void QuakeDetailViewController2::viewDidLoad() {
    ViewController::viewDidLoad();
    if (!event) {
        return;
    }
    for (const auto& label : {flinnEngdahlRegion, reviewStatus}) {
        if (auto shown = label.lock()) {
            // These two texts are given English as their accessibility language, so they are read
            // aloud in English.
            shown->setAccessibilityLanguage(std::string("en"));
        }
    }
    for (const auto& label :
         {populationLabel, flinnEngdahlRegion, reviewStatus, phaseAndStationsCount}) {
        if (auto shown = label.lock()) {
            shown->setTextColor(catalogColor("darkLabel"));
        }
    }
    for (const auto& label :
         {populationTitle, flinnEngdahlTitle, reviewStatusTitle, phaseAndStationsTitle}) {
        if (auto shown = label.lock()) {
            shown->setTextColor(catalogColor("lightLabel"));
        }
    }
    // An absent `pop100` leaves the label empty. A value below 1, or a number that fails to
    // format, shows "-". Otherwise the number is followed by the localized radius note in km or
    // mi.
    if (auto shown = populationLabel.lock(); shown && event->pop100) {
        if (*event->pop100 < 1) {
            shown->setText("-");
        } else if (auto number = core::decimalText(*event->pop100)) {
            shown->setText(*number + " " +
                           core::localized(RiridodoriSingleton::usesMetric() ? "(within 100km)"
                                                                             : "(within 60mi)"));
        } else {
            shown->setText("-");
        }
    }
    if (auto shown = flinnEngdahlRegion.lock(); shown && event->fe) {
        shown->setText(event->fe->str());
    }
    if (auto shown = reviewStatus.lock()) {
        const auto mode = event->evaluationMode();
        const auto status = event->evaluationStatus();
        // With both parts present the text is "<mode> / <status>"; with one present it appears
        // alone, without the slash.
        if (mode || status) {
            shown->setText(std::string(mode.value_or("")) + (mode && status ? " / " : "") +
                           std::string(status.value_or("")));
        } else {
            shown->setText("-");
        }
    }
    if (auto shown = phaseAndStationsCount.lock()) {
        // "-" alone appears only when both counts are missing.
        if (!event->phc && !event->stc) {
            shown->setText("-");
        } else {
            shown->setText(countText(event->phc) + " / " + countText(event->stc));
        }
    }
}

}  // namespace riri
