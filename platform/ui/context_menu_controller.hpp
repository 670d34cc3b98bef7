#pragma once

#include <functional>
#include <memory>

#include "platform/ui/button.hpp"
#include "platform/ui/context_menu.hpp"
#include "platform/ui/index_path.hpp"
#include "platform/ui/menu_list_view.hpp"
#include "platform/ui/view_controller.hpp"

namespace platform::ui {

class TableView;

/// A context menu on show: the dimmed screen, the preview in a rounded frame and the menu's
/// actions under it. A touch on the preview commits it (the menu goes, then the commit
/// runs), a touch on an action runs it after the menu went, a touch outside only closes.
class ContextMenuController : public ViewController {
  public:
    using Commit = std::function<void()>;

    ContextMenuController(std::shared_ptr<ContextMenuConfiguration> configuration,
                          std::shared_ptr<ViewController> preview, Commit commit);

    /// The long-press menu of a table's row, as its delegate configures it, presented from
    /// the controller holding the table; the commit hands the delegate an animator and runs
    /// it. False when the row offers no menu.
    static bool presentForRow(TableView& table, const IndexPath& row);

    std::string className() const override { return "ContextMenuController"; }
    const ContextMenuConfiguration& configuration() const { return *configuration_; }
    std::shared_ptr<ViewController> preview() const { return preview_; }
    /// The clear button over the preview, which commits it.
    std::shared_ptr<Button> previewButton();
    std::shared_ptr<MenuListView> actionList();

    /// The user touches the preview.
    void commitPreview();
    /// The user picks the action at `index`: false when disabled or missing.
    bool chooseAction(std::size_t index);
    /// Escape: as a touch outside, the menu only closes.
    bool dismissAsUser() override;

    void loadView() override;
    void layoutContainedViews() override;

  private:
    std::shared_ptr<ContextMenuConfiguration> configuration_;
    std::shared_ptr<ViewController> preview_;
    Commit commit_;
    std::shared_ptr<Button> dimming_;
    std::shared_ptr<View> frame_;
    std::shared_ptr<Button> previewButton_;
    std::shared_ptr<MenuListView> actions_;
};

}  // namespace platform::ui
