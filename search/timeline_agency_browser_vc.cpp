/*
 * Shows a fixed table of agency codes, one row per code with its full name beneath, inside a sheet
 * with its own navigation bar and a Done button. loadView builds the bar, the table and the
 * button. viewDidLoad then makes the controller the table's data source and delegate and fills
 * agencies_names from the keys of agencies, sorted. The row callbacks index agencies_names and
 * look each description up in agencies. A tap hands the delegate the code in lower case along with
 * the code as shown, while Done only dismisses.
 */
#include "search/timeline_agency_browser_vc.hpp"

#include <algorithm>

#include "platform/core/region_names.hpp"
#include "platform/core/string_table.hpp"
#include "platform/core/text_case.hpp"
#include "platform/graphics/font.hpp"
#include "platform/ui/label.hpp"
#include "search/picker_cells.hpp"
#include "search/picker_styling.hpp"

namespace riri {

namespace core = platform::core;
namespace graphics = platform::graphics;
namespace ui = platform::ui;

namespace {

// As the backend's catalogue names them, typing included.
std::map<std::string, std::string> knownAgencies() {
    // The std::map orders its keys by std::string's byte comparison, but that order is not what
    // the list shows, because viewDidLoad re-sorts the codes with its own comparator.
    return {
        {"AFAD", "Disaster and Emergency Management Authority (TR)"},
        {"BGS", "British Geological Survey (UK)"},
        {"BMKG", "Badan Meteorologi, Klimatologi, dan Geofisika (ID)"},
        {"CEIC", "China Seismological Network Center (CN)"},
        {"CIVISA", "Azores Seismovolcanic Information and Surveillance Center (PT)"},
        {"CNS", "Centro Nacional de Sismología (DO)"},
        {"CSN", "Centro Sismológico Nacional, Universidad de Chile (CL)"},
        {"EMSC", "European-Mediterranean Seismological Centre"},
        {"FUNVISIS", "Fundación Venezolana de Investigaciones Sismológicas (VE)"},
        {"GEOFON", "Programme GFZ Potsdam (DE)"},
        {"GEONET", "GNS Science (AU)"},
        {"GEOSCIENCE", "Geoscience Australia (AU)"},
        {"GII", "Geophysical Institute of Israel (IL)"},
        {"ICGC", "Institut Cartogràfic i Geològic de Catalunya (CAT)"},
        {"IGEO", "Institute of GeoSciences (AL)"},
        {"IGEPN", "Instituto Geofísico Escuela Politécnica Nacional (EC)"},
        {"IGP", "Instituto Geofísico del Perú (PE)"},
        {"IMO", "Icelandic Meteorological Office (IS))"},
        {"INETER", "Instituto Nicaragüense de Estudios Territoriales (NI)"},
        {"INGV", "Istituto Nazionale di Geofisica e Vulcanologia (IT)"},
        {"INPRES", "Instituto Nacional de Prevencion Sismica (AR)"},
        {"IPMA", "Instituto Português do Mar e da Atmosfera (PT)"},
        {"IRIS", "Incorporated Research Institutions for Seismology (US)"},
        {"JMA", "Japan Meteorological Agency (JP)"},
        {"KMA", "Korea Meteorological Administration (KR)"},
        {"KNDC", "Kazakhstan National Data Center (KZ)"},
        {"KNMI", "Koninklijk Nederlands Meteorologisch Instituut (NL)"},
        {"KRDAE", "Boğazi̇çi̇ Üni̇versi̇tesi̇ Kandi̇lli̇ Rasathanesi̇ ve Deprem Araştirma Ensti̇tüsü (TR)"},
        {"NRCan", "Natural Resources Canada (CA)"},
        {"PHIVOLCS", "Philippine Institute of Volcanology and Seismology (PH)"},
        {"RSPR", "Red Sísmica de Puerto Rico (PR)"},
        {"ReNaSS", "Réseau National de surveillance sismique (FR)"},
        {"SED", "Swiss Seismological Service (CH)"},
        {"SGC", "Servicio Geológico Colombiano (CO)"},
        {"SNSN", "Svenska nationella seismiska nätet, Uppsala Universitet (SE)"},
        {"SSN", "Servicio Sismológico Nacional - UNAM (MX)"},
        {"TMD", "Meteorological Department of Thailand (TH)"},
        {"UOA", "University of Athens (GR)"},
        {"USGS", "United States Geological Survey (US)"},
        {"USP", "Centro de Sismologia da Universidade de São Paulo (BR)"},
        {"ZAMG", "Zentralanstalt für Meteorologie und Geodynamik (AT)"},
    };
}

}  // namespace

// The constructor copies the table into the const agencies member, so the code-to-description
// pairs cannot change for the controller's lifetime.
TimelineAgencyBrowserVC::TimelineAgencyBrowserVC() : agencies(knownAgencies()) {}

void TimelineAgencyBrowserVC::loadView() {
    ViewController::loadView();
    // The frames set here use the bounds at load time, which may not be the sheet's final size, so
    // viewWillLayoutSubviews sets them again.
    navigationBar = std::make_shared<ui::NavigationBar>();
    navigationBar->setFrame(
        graphics::Rect(0, 0, view()->bounds().width(), ui::NavigationBar::kHeight));
    view()->addSubview(navigationBar);
    tableView = std::make_shared<ui::TableView>(
        graphics::Rect(0, ui::NavigationBar::kHeight, view()->bounds().width(),
                       view()->bounds().height() - ui::NavigationBar::kHeight));
    view()->addSubview(tableView);
    // cellForRow dequeues under this same identifier and casts to AgencyCell, so the registration
    // must come before the table asks for its first row.
    tableView->registerCellClass<AgencyCell>(AgencyCell::kReuseIdentifier);
    // The controller owns dismissBtn and the button owns this closure, so a strong capture would
    // form a reference cycle; with the weak one a tap after the controller is gone does nothing.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    dismissBtn = std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::done,
                                                     [weak](ui::BarButtonItem&) {
                                                         if (auto browser = weak.lock()) {
                                                             browser->dismiss(true);
                                                         }
                                                     });
    navigationItem().setLeftBarButtonItem(dismissBtn);
}

void TimelineAgencyBrowserVC::viewWillLayoutSubviews() {
    ViewController::viewWillLayoutSubviews();
    const auto bounds = view()->bounds();
    navigationBar->setFrame(graphics::Rect(0, 0, bounds.width(), ui::NavigationBar::kHeight));
    // The table fills everything below the bar; for example, bounds of 450 by 500 give it the rect
    // (0, kHeight, 450, 500 − kHeight).
    tableView->setFrame(graphics::Rect(0, ui::NavigationBar::kHeight, bounds.width(),
                                       bounds.height() - ui::NavigationBar::kHeight));
}

void TimelineAgencyBrowserVC::viewDidLoad() {
    ViewController::viewDidLoad();
    // This relies on loadView having already created tableView, navigationBar and dismissBtn,
    // since each is dereferenced below without a check.
    auto self = std::dynamic_pointer_cast<TimelineAgencyBrowserVC>(shared_from_this());
    tableView->setDataSource(self);
    tableView->setDelegate(self);
    stylePickerNavigationBar(*navigationBar, dismissBtn.get());
    applyPickerBarAppearance(navigationItem());
    navigationItem().title = core::localized("search by institute or agency");
    navigationBar->showItem(self, std::nullopt);
    if (pickerOnTablet()) {
        setPreferredContentSize({450, 500});
    }
    // Clearing first keeps the list from holding duplicate codes if viewDidLoad runs again.
    agencies_names.clear();
    for (const auto& entry : agencies) {
        agencies_names.push_back(entry.first);
    }
    // The row order comes from codePointLessNFC rather than from the map's own ordering. Because
    // row indices point into agencies_names, cellForRow and didSelectRow both follow this order.
    std::sort(agencies_names.begin(), agencies_names.end(),
              [](const auto& a, const auto& b) { return core::codePointLessNFC(a, b); });
}

// Does the same as the Done button's closure: it closes the sheet without telling the delegate
// anything.
void TimelineAgencyBrowserVC::dismissButton() {
    dismiss(true);
}

std::size_t TimelineAgencyBrowserVC::numberOfRows(ui::TableView&, std::size_t) {
    // The section argument is ignored, so the table has a single list with one row per known code.
    return agencies_names.size();
}

std::shared_ptr<ui::TableViewCell> TimelineAgencyBrowserVC::cellForRow(ui::TableView& table,
                                                                       const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<AgencyCell>(
        table.dequeueReusableCell(AgencyCell::kReuseIdentifier, path));
    // at() throws if the row is past the end of the list, rather than reading out of range.
    const std::string& code = agencies_names.at(path.row);
    cell->agency_name->setText(code);
    const auto found = agencies.find(code);
    // The codes in agencies_names are taken from the map's own keys, so the lookup finds each one;
    // the empty string is only for a code the map does not hold.
    cell->agency_description->setText(found == agencies.end() ? std::string() : found->second);
    return cell;
}

std::shared_ptr<ui::View> TimelineAgencyBrowserVC::viewForHeader(ui::TableView& table,
                                                                 std::size_t section) {
    // titleForHeader always returns an empty string, so the header is a blank band whose height is
    // kHeaderHeight (25).
    return makePickerSectionHeader(table.bounds().width(),
                                   titleForHeader(table, section).value_or(""), 13);
}

void TimelineAgencyBrowserVC::didSelectRow(ui::TableView& table, const ui::IndexPath& path) {
    // Holds a strong reference so that the controller stays alive if the delegate releases or
    // dismisses it during the callback below.
    const auto keep = shared_from_this();
    table.deselectRow(path, true);
    auto target = delegate.lock();
    // The row is deselected before this check, so a tap with no delegate, or on a row out of
    // range, still clears the highlight.
    if (!target || path.row >= agencies_names.size()) {
        return;
    }
    const std::string name = agencies_names[path.row];
    std::string agency = name;
    // Lower-cases byte by byte, and the cast to unsigned char keeps tolower's argument in range.
    // For example, "NRCan" becomes "nrcan" and "ReNaSS" becomes "renass".
    std::transform(agency.begin(), agency.end(), agency.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The delegate gets the lower-case code plus the code as displayed; the browser does not close
    // itself here.
    target->agencyBrowser(*this, agency, name);
}

}  // namespace riri
