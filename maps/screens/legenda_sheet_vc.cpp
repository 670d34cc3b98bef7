#include "maps/screens/legenda_sheet_vc.hpp"

#include <algorithm>

#include "maps/screens/overlay_point_icons.hpp"

#include "platform/core/string_table.hpp"
#include "platform/graphics/color.hpp"
#include "platform/graphics/font.hpp"
#include "platform/graphics/image.hpp"
#include "platform/ui/image_view.hpp"
#include "platform/ui/label.hpp"

namespace riri {

namespace graphics = platform::graphics;
namespace ui = platform::ui;

namespace {

struct LegendRow {
    const char* text;
    graphics::Color swatch;
    const char* imageName;
};

}  // namespace

std::vector<std::string> LegendaSheetVC::creditLines() {
    return {
        "Plate boundaries and orogens: Bird, P. (2003), An updated digital model of plate "
        "boundaries, G3 4(3) 1027; GIS by H. Ahlenius (Nordpil); ODC-BY 1.0.",
        "Power reactors: contains information from GeoNuclearData (C. Stoica), made available "
        "under the Open Database License (ODbL).",
        "Volcanoes: Global Volcanism Program, 2025. Volcanoes of the World (v. 5.3.3), "
        "Smithsonian Institution. https://doi.org/10.5479/si.GVP.VOTW5-2025.5.3",
        "Base map: Natural Earth, public domain.",
    };
}

void LegendaSheetVC::loadView() {
    auto root = std::make_shared<ui::View>(graphics::Rect{0, 0, 390, 440});
    root->setBackgroundColor(graphics::Color::systemBackground());
    // The colours the overlay builders draw with.
    const LegendRow rows[] = {
        {"plate boundaries", graphics::Color::systemOrange(), nullptr},
        {"orogens", graphics::Color::systemBrown().withAlphaComponent(0.4), nullptr},
        {"volcanoes", graphics::Color::clear(), "noun-volcano-1821534"},
        {"nuclear plants", graphics::Color::clear(), "nuclear-sign"},
        {"population density", graphics::Color{0.6, 0.2, 0.6, 0.5}, nullptr},
    };
    double y = 24;
    for (const auto& row : rows) {
        if (row.imageName != nullptr) {
            auto icon = std::make_shared<ui::ImageView>(overlayPointIcon(row.imageName));
            icon->setFrame({20, y, 24, 24});
            root->addSubview(icon);
        } else {
            auto swatch = std::make_shared<ui::View>(graphics::Rect{20, y + 8, 24, 8});
            swatch->setBackgroundColor(row.swatch);
            root->addSubview(swatch);
        }
        auto label = std::make_shared<ui::Label>(graphics::Rect{56, y, 310, 24});
        label->setText(platform::core::localized(row.text));
        root->addSubview(label);
        y += 32;
    }
    creditsTop_ = y + 8;
    credits_.clear();
    for (const auto& line : creditLines()) {
        auto credit = std::make_shared<ui::Label>(graphics::Rect{20, 0, 350, 48});
        credit->setNumberOfLines(0);
        credit->setFont(graphics::Font::systemFont(11));
        credit->setTextColor(graphics::Color::secondaryLabel());
        credit->setText(line);
        root->addSubview(credit);
        credits_.push_back(credit);
    }
    setView(root);
}

void LegendaSheetVC::viewWillLayoutSubviews() {
    ViewController::viewWillLayoutSubviews();
    const double width = std::max(0.0, view()->bounds().width() - 40);
    double y = creditsTop_;
    for (const auto& credit : credits_) {
        const double height = credit->sizeThatFits({width, 1000}).height;
        credit->setFrame({20, y, width, height});
        y += height + 4;
    }
}

}  // namespace riri
