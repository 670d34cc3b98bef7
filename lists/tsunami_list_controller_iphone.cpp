/*
 * The phone's tsunami list: it forwards the tsunami download notifications to DownloadProgress,
 * binds the list to the tsunami store and styles the bar title when it appears, and opens the
 * detail screen for a tapped bulletin. awakeFromNib sets up the three observers and registers the
 * detail segue. A tap on a row goes through didSelectRow to triggerSegue, and prepare then reads
 * the table's selection to hand that row's statement to the new TsunamiDetailController.
 */
#include "lists/tsunami_list_controller_iphone.hpp"

#include "lists/download_progress.hpp"
#include "lists/tsunami_detail_controller.hpp"
#include "model/constants.hpp"
#include "platform/graphics/color.hpp"
#include "platform/graphics/font.hpp"
#include "platform/ui/navigation_bar.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/scene.hpp"
#include "platform/ui/table_view.hpp"

namespace riri {

namespace core = platform::core;
namespace graphics = platform::graphics;
namespace ui = platform::ui;

void TsunamiListControlleriPhone::updateProgressView(const core::Notification& notification) {
    DownloadProgress::update(weak_from_this(), notification);
}

void TsunamiListControlleriPhone::showProgressView(const core::Notification&) {
    DownloadProgress::show(weak_from_this());
}

void TsunamiListControlleriPhone::hideProgressView(const core::Notification&) {
    DownloadProgress::hide(weak_from_this());
}

void TsunamiListControlleriPhone::awakeFromNib() {
    GenericEventListController::awakeFromNib();
    // The observers hold only this weak pointer, so a pending notification never keeps the list
    // alive.
    std::weak_ptr<TsunamiListControlleriPhone> weak =
        std::static_pointer_cast<TsunamiListControlleriPhone>(shared_from_this());
    // The helper captures by reference only while awakeFromNib runs; each observer closure copies
    // the weak pointer and the member handler.
    auto observe = [&](const char* name,
                       void (TsunamiListControlleriPhone::*handler)(const core::Notification&)) {
        // The tokens are kept in progressObservers_ for as long as the list lives.
        progressObservers_.push_back(
            nc.addObserver(name, [weak, handler](const core::Notification& notification) {
                // Once the list is gone, the notification is dropped.
                if (auto list = weak.lock()) {
                    ((*list).*handler)(notification);
                }
            }));
    };
    observe(TSUNLOADPROGRESS_NOTIFICATION, &TsunamiListControlleriPhone::updateProgressView);
    observe(TSUNLOADSTART_NOTIFICATION, &TsunamiListControlleriPhone::showProgressView);
    observe(TSUNLOADEND_NOTIFICATION, &TsunamiListControlleriPhone::hideProgressView);
    // The storyboard's segue from a bulletin row; prepare() hands over the statement.
    registerSegue(kDetailSegue, ui::SegueKind::show,
                  [] { return std::make_shared<TsunamiDetailController>(); });
}

void TsunamiListControlleriPhone::viewWillAppear(bool animated) {
    // The store is set only when none is bound yet, so a store given earlier is kept.
    if (!eqs()) {
        setEqs(RiridodoriSingleton::tsunamiStore());
    }
    // The store is bound first, so the base class's appearance step already has it.
    GenericEventListController::viewWillAppear(animated);
    // With no navigation controller, the title keeps its default style.
    if (auto navigation = navigationController()) {
        graphics::TextAttributes title;
        title.font = graphics::Font::systemFont(18, graphics::FontWeight::semibold);
        title.foregroundColor = graphics::Color::named("navTint");
        navigation->navigationBar()->setTitleTextAttributes(title);
    }
}

void TsunamiListControlleriPhone::prepare(ui::StoryboardSegue& segue, const std::any&) {
    auto detail = ui::destinationOf(segue, kDetailSegue);
    const auto selected = tableView()->indexPathForSelectedRow();
    // This returns with no statement set when the destination is not the detail controller,
    // nothing is selected, or the selection lies outside rows (for example after rows shrank).
    if (!detail || !selected || selected->section >= rows.size() ||
        selected->row >= rows[selected->section].size()) {
        return;
    }
    detail->statement = rows[selected->section][selected->row];
}

void TsunamiListControlleriPhone::didSelectRow(ui::TableView& table,
                                               const ui::IndexPath& indexPath) {
    // With no store, or a store that is not the tsunami one, a tap behaves as in the base list.
    if (!eqs() || !eqs()->isTsunami()) {
        GenericEventListController::didSelectRow(table, indexPath);
        return;
    }
    // An index path outside rows is ignored; the tapped cell is passed as the segue's sender.
    if (indexPath.section < rows.size() && indexPath.row < rows[indexPath.section].size()) {
        triggerSegue(kDetailSegue, table.cellForRow(indexPath));
    }
}

}  // namespace riri
