#pragma once

#include <memory>
#include <string>

#include "platform/components/action_sheet.hpp"

namespace riri {

/// One item row of the catalogue-search menus: the component's row on the system background,
/// its image rounded, a faint dark background while pressed.
class QuakeActionSheetCell : public platform::components::ActionSheetCell {
  public:
    static constexpr double kHeight = 56;
    QuakeActionSheetCell();
};

/// The menu's title row: the title centred in bold, a 1-pt line along the bottom.
class QuakeActionControllerHeader : public platform::ui::View {
  public:
    static constexpr double kHeight = 45;
    QuakeActionControllerHeader();

    std::shared_ptr<platform::ui::Label> label();
    std::shared_ptr<platform::ui::View> bottomLine();

    void layoutSubviews() override;

  private:
    std::shared_ptr<platform::ui::Label> label_;
    std::shared_ptr<platform::ui::View> bottomLine_;
};

/// The bottom sheet of the catalogue-search menus: the application's rows and header, a
/// cover under the items for when the list bounces, and a dismissal that first lifts the
/// list by 10 pt and then springs the sheet away.
class QuakeActionController
    : public platform::components::ActionSheetController<QuakeActionSheetCell,
                                                         QuakeActionControllerHeader, std::string> {
  public:
    static constexpr double kLift = 10;
    static constexpr double kLiftDuration = 0.1;
    static constexpr double kCoverExtra = 500;

    /// Made in code; the menus make a new sheet each time they open.
    static std::shared_ptr<QuakeActionController> create();
    QuakeActionController();

    /// The view that covers the area under the items, made on first use.
    std::shared_ptr<platform::ui::View> hideBottomSpaceView();

    void viewDidLoad() override;
    void viewSafeAreaInsetsDidChange() override;
    void dismissPresentedView(platform::ui::View& presented, platform::ui::View& presenting,
                              double duration, std::function<void(bool)> completion) override;

  private:
    void sizeBottomCover();
    std::shared_ptr<platform::ui::View> hideBottomSpaceView_;
};

}  // namespace riri
