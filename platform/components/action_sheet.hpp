#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/image.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image_view.hpp"
#include "platform/ui/index_path.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/scroll_view.hpp"
#include "platform/ui/view_controller.hpp"

namespace platform::components {

/// One choice of a bottom action sheet.
struct ActionSheetItem {
    std::optional<std::string> title;
    std::optional<std::string> detail;
    std::optional<graphics::Image> image;
    bool enabled = true;
    /// A choice that undoes or removes something, shown in the destructive colour.
    bool destructive = false;
    /// Runs after the sheet is gone.
    std::function<void()> handler;
};

/// One item row: image at the left, title and detail beside it, a separator line at the
/// bottom, and the background shown while the row is pressed. A clear button over the whole
/// row takes the user's touch, so the row is reached like any other control.
class ActionSheetCell : public ui::View {
  public:
    ActionSheetCell();

    const std::shared_ptr<ui::Label> titleLabel;
    const std::shared_ptr<ui::Label> detailLabel;
    const std::shared_ptr<ui::ImageView> imageView;
    const std::shared_ptr<ui::View> separatorView;
    std::shared_ptr<ui::View> selectedBackgroundView;
    const std::shared_ptr<ui::Button> button;

    virtual void setup(std::optional<std::string> title, std::optional<std::string> detail,
                       std::optional<graphics::Image> image);
    void layoutSubviews() override;
};

/// The sheet's list: a header view on top of the item rows, section after section.
class ActionSheetCollectionView : public ui::ScrollView {
  public:
    std::size_t numberOfSections() const { return rows_.size(); }
    std::size_t numberOfItems(std::size_t section) const {
        return section < rows_.size() ? rows_[section].size() : 0;
    }
    std::shared_ptr<ActionSheetCell> cell(const ui::IndexPath& indexPath) const;
    const std::shared_ptr<ui::View>& header() const { return header_; }

  private:
    friend class ActionSheetControllerBase;
    std::shared_ptr<ui::View> header_;
    std::vector<std::vector<std::shared_ptr<ActionSheetCell>>> rows_;
};

/// How one step of the sheet's movement runs; each run is recorded as a "sheet.animate" side
/// effect (name as detail; duration, delay, curve and spring values as info) and applied at
/// once, as the interface layer applies every animation.
struct SheetAnimation {
    enum class Curve { linear, easeIn, easeOut, easeInOut };
    std::string name;
    double duration = 0;
    double delay = 0;
    Curve curve = Curve::easeInOut;
    std::optional<double> springDamping;
    std::optional<double> initialSpringVelocity;

    void run(const std::function<void()>& changes,
             const std::function<void(bool)>& completion) const;
};

/// The sheet's behaviour and timings.
struct ActionSheetSettings {
    bool dismissOnTapOutside = true;
    bool dismissOnSwipeDown = true;
    bool scrollEnabled = false;
    bool bounces = true;
    /// Largest width of the sheet; none: the whole screen.
    std::optional<double> maximumWidth = 414;
    double presentationDuration = 0.5;
    double dismissalDuration = 0.2;
    double dismissalSpringDamping = 1.0;
    double dismissalInitialSpringVelocity = 0.0;
};

/// A sheet of items at the bottom of the screen, above a dimmed background. Presented
/// modally; tapping an enabled item (or outside, or swiping down) dismisses it through
/// dismissPresentedView(), then the item's handler runs.
class ActionSheetControllerBase : public ui::ViewController {
  public:
    ActionSheetControllerBase();

    ActionSheetSettings settings;
    double itemHeight = 50;
    double headerHeight = 0;

    void setSections(std::vector<std::vector<ActionSheetItem>> sections);
    const ActionSheetItem* item(const ui::IndexPath& indexPath) const;
    std::shared_ptr<ActionSheetCollectionView> collectionView();
    /// Height of the header and every row.
    double contentHeight() const;

    /// The user taps a row: false for a disabled or missing item.
    bool tapItem(const ui::IndexPath& indexPath);
    /// The user taps the dimmed background (honoured when the settings allow it).
    bool tapOutside();
    /// Escape: as a tap on the dimmed background.
    bool dismissAsUser() override;
    /// Dismisses with the settings' duration; the completion runs once the sheet is gone.
    void dismissSheet(std::function<void()> completion = {});

    void loadView() override;
    void viewDidLayoutSubviews() override;

    /// Moves the sheet away over `duration` and ends the presentation; overridable for a
    /// movement of one's own, which calls the hooks below in order.
    virtual void dismissPresentedView(ui::View& presented, ui::View& presenting, double duration,
                                      std::function<void(bool)> completion);

  protected:
    virtual std::shared_ptr<ActionSheetCell> makeCell() = 0;
    virtual std::shared_ptr<ui::View> makeHeader() = 0;
    virtual void configureCell(ActionSheetCell& cell, const ActionSheetItem* item,
                               const ui::IndexPath& indexPath) = 0;
    virtual void configureHeader(ui::View& header) = 0;

    void willDismissHook() {}
    /// Slides the sheet below the screen.
    void customDismissalAnimation(ui::View& presented);
    /// Ends the presentation.
    void didDismissHook();

  private:
    void buildRows();
    void layoutRows();

    std::vector<std::vector<ActionSheetItem>> sections_;
    std::shared_ptr<ActionSheetCollectionView> collection_;
    std::shared_ptr<ui::Button> dimming_;
};

/// The sheet with its own cell and header classes and the data its header shows.
template <class Cell, class Header, class HeaderData>
class ActionSheetController : public ActionSheetControllerBase {
  public:
    using CellConfiguration =
        std::function<void(Cell&, const ActionSheetItem*, const ui::IndexPath&)>;
    using HeaderConfiguration = std::function<void(Header&, const HeaderData&)>;

    std::optional<HeaderData> headerData;
    CellConfiguration cellConfiguration;
    HeaderConfiguration headerConfiguration;

  protected:
    std::shared_ptr<ActionSheetCell> makeCell() override { return std::make_shared<Cell>(); }
    std::shared_ptr<ui::View> makeHeader() override { return std::make_shared<Header>(); }
    void configureCell(ActionSheetCell& cell, const ActionSheetItem* item,
                       const ui::IndexPath& indexPath) override {
        auto* typed = dynamic_cast<Cell*>(&cell);
        if (typed && cellConfiguration) {
            cellConfiguration(*typed, item, indexPath);
        }
    }
    void configureHeader(ui::View& header) override {
        auto* typed = dynamic_cast<Header*>(&header);
        if (typed && headerConfiguration && headerData) {
            headerConfiguration(*typed, *headerData);
        }
    }
};

}  // namespace platform::components
