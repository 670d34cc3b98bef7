#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/error.hpp"
#include "platform/ui/view_controller.hpp"

namespace platform::components {

class StoreProductViewController;

class StoreProductViewControllerDelegate {
  public:
    virtual ~StoreProductViewControllerDelegate() = default;
    /// The user closed the sheet; the presenter dismisses it.
    virtual void productViewControllerDidFinish(StoreProductViewController& controller) = 0;
};

/// The store's product sheet for one item. There is no store here: a load succeeds unless
/// tests make the store fail (`setLoadFailure`), and every load is recorded.
class StoreProductViewController : public ui::ViewController {
  public:
    using LoadCompletion = std::function<void(bool loaded, std::optional<core::Error> error)>;

    static std::shared_ptr<StoreProductViewController> make();

    void setDelegate(std::weak_ptr<StoreProductViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    std::shared_ptr<StoreProductViewControllerDelegate> delegate() const {
        return delegate_.lock();
    }
    /// Loads the product of the store item identifier; the completion runs later on the main
    /// queue.
    void loadProduct(const std::string& itemIdentifier, LoadCompletion completion);
    const std::optional<std::string>& productIdentifier() const { return product_; }
    /// Acts as the user closing the sheet: tells the delegate.
    void finish();

    /// The error of every load from now on; none for loads that succeed.
    static void setLoadFailure(std::optional<core::Error> error);
    /// The item identifiers asked for, in order.
    static std::vector<std::string> loadedProducts();
    static void reset();

  private:
    std::weak_ptr<StoreProductViewControllerDelegate> delegate_;
    std::optional<std::string> product_;
};

}  // namespace platform::components
