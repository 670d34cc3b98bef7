/*
 * Builds the six-row static table that serves as the tablet's search menu popover. The constructor
 * builds the cells and keeps weak references to each row's icon, title and subtitle. viewDidLoad()
 * fills in the localized texts and colours, tints orange the icons whose criterion the world store
 * holds, and sizes the popover from its rows. A row index converts directly to a
 * SearchPopoverChoice; a tap dismisses the popover and then reports that choice to the delegate.
 */
#include "tablet/search/ipad_search_popover.hpp"

#include <cmath>

#include "app/riridodori_singleton.hpp"
#include "platform/core/string_table.hpp"
#include "platform/graphics/color.hpp"
#include "platform/graphics/font.hpp"
#include "platform/graphics/image.hpp"
#include "platform/ui/table_view.hpp"
#include "search/orange_accent_color.hpp"

namespace riri {

namespace core = platform::core;
namespace graphics = platform::graphics;
namespace ui = platform::ui;

namespace {

// Width of both the popover and each cell; the margin is added below the last row.
constexpr double kPopoverWidth = 400.0;
constexpr double kHeightMargin = 10.0;

// Keys for localized() plus an image name for one row, in the order of SearchPopoverChoice.
struct RowText {
    const char* title;
    const char* subtitle;
    const char* image;
};

// The same texts and pictures as the phone's search menu.
constexpr std::array<RowText, iPadSearchPopover::kRowCount> kRows{{
    {"Cancel last search", "show latest data, no filtering", "noun_cancel_160944"},
    {"by date", "restrict next search up to a date", "noun_Time_7383"},
    {"by place", "search earthquakes near a place", "noun_City_198234"},
    {"by Country, State or Continent", "search earthquakes in a territory", "noun_Flag_1053312"},
    {"by data source", "search by institute or agency", "noun_Data_1286533"},
    {"by region shown on map", "search by map coordinates", "noun_coordinates_219243"},
}};

/// Whether the world store holds the criterion of a row; the cancel row has none.
bool criterionSet(const RiridodoriSingleton& store, SearchPopoverChoice choice) {
    switch (choice) {
        case SearchPopoverChoice::cancelSearch:
            return false;
        case SearchPopoverChoice::byDate:
            return store.search_byDate().has_value();
        case SearchPopoverChoice::byPlace:
            return store.search_byCircularRegion().has_value();
        case SearchPopoverChoice::byTerritory:
            return store.search_byTerritoryCode().has_value();
        case SearchPopoverChoice::byAgency:
            return store.search_byAgency().has_value();
        case SearchPopoverChoice::byMapRegion:
            return store.search_byMapBounds().has_value();
    }
    // Reached only for a value outside the enum's cases.
    return false;
}

}  // namespace

iPadSearchPopover::iPadSearchPopover() {
    buildRows();
}

void iPadSearchPopover::buildRows() {
    std::vector<std::shared_ptr<ui::TableViewCell>> cells;
    // Cells exist before the view loads; their labels stay empty until viewDidLoad() sets the
    // texts.
    for (std::size_t row = 0; row < kRowCount; ++row) {
        auto cell = std::make_shared<ui::TableViewCell>();
        cell->setFrame({0, 0, kPopoverWidth, kRowHeight});
        auto icon = std::make_shared<ui::ImageView>(graphics::Rect{16, 14, 32, 32});
        // A missing image leaves the icon blank; template mode lets the tint colour draw the
        // picture.
        if (auto image = graphics::Image::named(kRows[row].image)) {
            icon->setImage(image->withRenderingMode(graphics::ImageRenderingMode::alwaysTemplate));
        }
        auto title = std::make_shared<ui::Label>();
        // Labels start at x 64, past the 32-point icon at 16 plus a 16-point gap. A width of 400 −
        // 80 = 320 ends them at 384, leaving 16 on the right.
        title->setFrame({64, 8, kPopoverWidth - 80, 24});
        title->setFont(graphics::Font::systemFont(17, graphics::FontWeight::semibold));
        auto subtitle = std::make_shared<ui::Label>();
        subtitle->setFrame({64, 32, kPopoverWidth - 80, 20});
        subtitle->setFont(graphics::Font::systemFont(13));
        for (const auto& part :
             {std::static_pointer_cast<ui::View>(icon), std::static_pointer_cast<ui::View>(title),
              std::static_pointer_cast<ui::View>(subtitle)}) {
            cell->contentView()->addSubview(part);
        }
        // These arrays hold weak references; the cells own the views.
        imagev[row] = icon;
        titles[row] = title;
        subtitles[row] = subtitle;
        cells.push_back(std::move(cell));
    }
    // All kRowCount cells go into a single static section.
    setStaticSections({{std::nullopt, std::nullopt, std::move(cells)}});
}

SearchPopoverChoice iPadSearchPopover::choiceForRow(std::size_t row) {
    // Relies on the enum order matching kRows, from row 0 (cancel) to row 5 (map region); any row
    // past the end becomes cancel.
    return row < kRowCount ? static_cast<SearchPopoverChoice>(row)
                           : SearchPopoverChoice::cancelSearch;
}

void iPadSearchPopover::viewDidLoad() {
    TableViewController::viewDidLoad();
    auto table = tableView();
    table->setBackgroundColor(graphics::Color::named("whiteOrBlack"));
    // The size follows the table's own rows, so a change of layout keeps the popover tight.
    const double rows = static_cast<double>(numberOfRows(*table, 0));
    const double rowHeight =
        std::trunc(heightForRow(*table, ui::IndexPath{0, 0}).value_or(table->rowHeight));
    setPreferredContentSize({kPopoverWidth, rows * rowHeight + kHeightMargin});
    table->setContentInset({12, 2, 0, 0});
    table->separatorStyle = ui::TableViewSeparatorStyle::singleLine;

    const auto darkLabel = graphics::Color::named("darkLabel");
    const auto secondary = graphics::Color::named("darkLabelSecondary");
    // Read once per view load, so the tints show the criteria set at that moment; without a store,
    // no icon is orange.
    const auto store = RiridodoriSingleton::worldStore();
    for (std::size_t row = 0; row < kRowCount; ++row) {
        if (auto title = titles[row].lock()) {
            title->setText(core::localized(kRows[row].title));
            // If the named colour is missing, the label keeps its default colour.
            if (darkLabel) {
                title->setTextColor(*darkLabel);
            }
        }
        if (auto subtitle = subtitles[row].lock()) {
            subtitle->setText(core::localized(kRows[row].subtitle));
            if (secondary) {
                subtitle->setTextColor(*secondary);
            }
        }
        if (auto icon = imagev[row].lock()) {
            const bool active = store && criterionSet(*store, choiceForRow(row));
            // Inactive icons get darkLabel as it stands, so a missing colour passes no tint at
            // all.
            icon->setTintColor(active ? std::optional(orangeAccentColor()) : darkLabel);
        }
    }
}

void iPadSearchPopover::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRow(indexPath, true);
    const auto choice = choiceForRow(indexPath.row);
    // The popover stays alive until its report has run.
    auto self = std::static_pointer_cast<iPadSearchPopover>(shared_from_this());
    // The report runs in the dismissal's completion, after the popover has gone; if the delegate
    // no longer exists, nothing is reported.
    dismiss(true, [self, choice] {
        if (auto receiver = self->delegate.lock()) {
            receiver->searchPopover(*self, choice);
        }
    });
}

}  // namespace riri
