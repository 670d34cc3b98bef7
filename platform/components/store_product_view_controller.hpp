#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/components/store_listing.hpp"
#include "platform/core/error.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image_view.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/view_controller.hpp"

namespace platform::components {

class StoreProductViewController;

class StoreProductViewControllerDelegate {
  public:
    virtual ~StoreProductViewControllerDelegate() = default;
    /// The user closed the sheet; the presenter dismisses it.
    virtual void productViewControllerDidFinish(StoreProductViewController& controller) = 0;
};

/// The store's error domain, and its code for an item the store does not list.
inline constexpr const char* kStoreErrorDomain = "StoreErrorDomain";
inline constexpr long kStoreUnknownProduct = 5;

/// The store's product sheet for one item: its icon, name and the version on offer, a button
/// that hands the item's store page to the desktop's opener, and Done, which tells the
/// delegate. The store here is the bundle's listing (StoreListing); it answers a load after a
/// short while, as a store across the network would, and fails for an item it does not list.
/// Every load is recorded; tests can make every load fail (`setLoadFailure`).
///
/// Main queue only.
class StoreProductViewController : public ui::ViewController {
  public:
    using LoadCompletion = std::function<void(bool loaded, std::optional<core::Error> error)>;

    /// How long the store takes to answer a load.
    static constexpr double kAnswerDelay = 0.6;
    /// The title of the button that opens the item's store page.
    static constexpr const char* kOpenTitle = "Open in App Store";

    static std::shared_ptr<StoreProductViewController> make();
    std::string className() const override { return "StoreProductViewController"; }

    void setDelegate(std::weak_ptr<StoreProductViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    std::shared_ptr<StoreProductViewControllerDelegate> delegate() const {
        return delegate_.lock();
    }
    /// Loads the product of the store item identifier; the completion runs on the main queue
    /// once the store answered (kAnswerDelay later).
    void loadProduct(const std::string& itemIdentifier, LoadCompletion completion);
    /// The identifier of the product loaded; none before a load succeeded.
    const std::optional<std::string>& productIdentifier() const { return productIdentifier_; }
    const std::optional<StoreProduct>& product() const { return product_; }
    /// Acts as the user closing the sheet: tells the delegate.
    void finish();

    void loadView() override;
    void layoutContainedViews() override;

    /// The error of every load from now on; none for loads that go to the listing.
    static void setLoadFailure(std::optional<core::Error> error);
    /// The item identifiers asked for, in order.
    static std::vector<std::string> loadedProducts();
    static void reset();

  private:
    void showProduct();
    void openStorePage();

    std::weak_ptr<StoreProductViewControllerDelegate> delegate_;
    std::optional<std::string> productIdentifier_;
    std::optional<StoreProduct> product_;
    std::shared_ptr<ui::Button> doneButton_;
    std::shared_ptr<ui::View> separator_;
    std::shared_ptr<ui::ImageView> iconView_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::Label> versionLabel_;
    std::shared_ptr<ui::Button> openButton_;
};

}  // namespace platform::components
