/*
 * Shows a product sheet for one store item and answers loads from the bundle's listing after a
 * fixed delay. loadProduct records the identifier and reads the shared failure under one mutex,
 * looks the item up, then posts the result to the main queue, where the product is stored and
 * showProduct fills the labels and lays them out. loadView builds the view tree and then calls
 * showProduct, so a product that arrived before the view existed still shows. The Done and Open
 * buttons hold the controller weakly and call finish or openStorePage.
 */
#include "platform/components/store_product_view_controller.hpp"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/core/log.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/graphics/font.hpp"
#include "platform/graphics/image.hpp"
#include "platform/ui/desktop_opener.hpp"

namespace platform::components {

namespace {

// Shared by every controller: the failure that every load is to report and the identifiers asked
// for, both guarded by the mutex.
struct StoreRecord {
    std::mutex mutex;
    std::optional<core::Error> failure;
    std::vector<std::string> loaded;
};

StoreRecord& record() {
    static StoreRecord instance;
    return instance;
}

// Layout sizes used by layoutContainedViews; the done bar's height also places the separator and,
// with 36 more, the icon's top.
constexpr double kSheetMargin = 20;
constexpr double kDoneBarHeight = 52;
constexpr double kIconSide = 96;
constexpr double kOpenHeight = 50;
constexpr double kOpenMaxWidth = 340;

core::Error unknownProduct(const std::string& identifier) {
    return core::Error{kStoreErrorDomain,
                       kStoreUnknownProduct,
                       "The item " + identifier + " is not available in the store.",
                       {}};
}

// Measures the label at a fixed width with 1000 as the height bound, rounding up to a whole unit.
double fittingHeight(const ui::Label& label, double width) {
    return std::ceil(label.sizeThatFits({width, 1000}).height);
}

}  // namespace

std::shared_ptr<StoreProductViewController> StoreProductViewController::make() {
    return std::make_shared<StoreProductViewController>();
}

void StoreProductViewController::loadProduct(const std::string& itemIdentifier,
                                             LoadCompletion completion) {
    // The failure is copied out under the lock, so the listing read below runs without holding it.
    std::optional<core::Error> failure;
    {
        auto& store = record();
        std::lock_guard lock(store.mutex);
        store.loaded.push_back(itemIdentifier);
        failure = store.failure;
    }
    std::optional<StoreProduct> found;
    // A set failure skips the listing, so the completion reports that error even for an item the
    // listing has.
    if (!failure) {
        found = StoreListing::product(itemIdentifier);
        if (!found) {
            failure = unknownProduct(itemIdentifier);
        }
    }
    // The block holds the controller weakly: if it is gone when the store answers, the product is
    // dropped but the completion still runs.
    std::weak_ptr<ViewController> weak = weak_from_this();
    core::MainQueue::shared().asyncAfter(kAnswerDelay, [weak, found = std::move(found), failure,
                                                        completion = std::move(completion)] {
        if (auto self = std::static_pointer_cast<StoreProductViewController>(weak.lock());
            self && found) {
            self->productIdentifier_ = found->identifier;
            self->product_ = found;
            self->showProduct();
        }
        if (completion) {
            // loaded is true exactly when no error is passed.
            completion(!failure, failure);
        }
    });
}

void StoreProductViewController::finish() {
    if (auto delegate = delegate_.lock()) {
        delegate->productViewControllerDidFinish(*this);
    }
}

void StoreProductViewController::loadView() {
    // The root starts at 390 by 780; layoutContainedViews places everything from its bounds at the
    // time.
    auto root = std::make_shared<ui::View>(graphics::Rect(0, 0, 390, 780));
    root->setBackgroundColor(graphics::Color::systemBackground());
    std::weak_ptr<ViewController> weak = weak_from_this();

    doneButton_ = std::make_shared<ui::Button>(ui::ButtonType::system);
    doneButton_->setTitle(std::string("Done"));
    doneButton_->titleLabel()->setFont(
        graphics::Font::systemFont(17, graphics::FontWeight::semibold));
    doneButton_->setTitleColor(graphics::Color::systemBlue().withAlphaComponent(0.35),
                               ui::controlStateHighlighted);
    // The action captures the controller weakly, so a button the controller owns does not keep it
    // alive.
    doneButton_->addAction(
        [weak](ui::Control&) {
            if (auto self = std::static_pointer_cast<StoreProductViewController>(weak.lock())) {
                self->finish();
            }
        },
        ui::controlEventTouchUpInside);
    root->addSubview(doneButton_);

    separator_ = std::make_shared<ui::View>();
    separator_->setBackgroundColor(graphics::Color::separator());
    root->addSubview(separator_);

    iconView_ = std::make_shared<ui::ImageView>();
    iconView_->layer().cornerRadius = 22;
    iconView_->layer().masksToBounds = true;
    iconView_->layer().borderWidth = 0.5;
    iconView_->layer().borderColor = graphics::Color::separator();
    root->addSubview(iconView_);

    nameLabel_ = std::make_shared<ui::Label>();
    nameLabel_->setFont(graphics::Font::boldSystemFont(24));
    nameLabel_->setNumberOfLines(0);
    nameLabel_->setTextAlignment(graphics::TextAlignment::center);
    root->addSubview(nameLabel_);

    versionLabel_ = std::make_shared<ui::Label>();
    versionLabel_->setFont(graphics::Font::systemFont(15));
    versionLabel_->setTextColor(graphics::Color::secondaryLabel());
    versionLabel_->setTextAlignment(graphics::TextAlignment::center);
    root->addSubview(versionLabel_);

    openButton_ = std::make_shared<ui::Button>(ui::ButtonType::custom);
    openButton_->setTitle(std::string(kOpenTitle));
    openButton_->titleLabel()->setFont(
        graphics::Font::systemFont(17, graphics::FontWeight::semibold));
    openButton_->setTitleColor(graphics::Color::white());
    openButton_->setTitleColor(graphics::Color::white().withAlphaComponent(0.55),
                               ui::controlStateHighlighted);
    openButton_->setBackgroundColor(graphics::Color::systemBlue());
    openButton_->layer().cornerRadius = 12;
    openButton_->addAction(
        [weak](ui::Control&) {
            if (auto self = std::static_pointer_cast<StoreProductViewController>(weak.lock())) {
                self->openStorePage();
            }
        },
        ui::controlEventTouchUpInside);
    root->addSubview(openButton_);

    setView(root);
    // Fills in a product that a load delivered before the view existed; showProduct returned early
    // then.
    showProduct();
}

void StoreProductViewController::showProduct() {
    // Before loadView the subviews do not exist; loadView calls this again once they do.
    if (!isViewLoaded()) {
        return;
    }
    // Without a product the texts are cleared and the icon and open button hidden, leaving only
    // the done bar.
    const bool known = product_.has_value();
    iconView_->setImage(known ? graphics::Image::named(product_->iconName) : std::nullopt);
    nameLabel_->setText(known ? std::optional(product_->name) : std::nullopt);
    versionLabel_->setText(known ? std::optional("Version " + product_->version) : std::nullopt);
    iconView_->setHidden(!known);
    openButton_->setHidden(!known);
    layoutContainedViews();
}

void StoreProductViewController::layoutContainedViews() {
    auto root = viewIfLoaded();
    // doneButton_ also serves as the check that loadView has built the subviews.
    if (!root || !doneButton_) {
        return;
    }
    const graphics::Rect b = root->bounds();
    // The done button is its title's width plus 8 on each side, right-aligned half a margin from
    // the edge and inset 4 top and bottom in the bar.
    const double doneWidth = doneButton_->intrinsicContentSize().width + 16;
    doneButton_->setFrame(
        graphics::Rect(b.maxX() - kSheetMargin / 2 - doneWidth, 4, doneWidth, kDoneBarHeight - 8));
    separator_->setFrame(graphics::Rect(0, kDoneBarHeight, b.width(), 0.5));

    // At the 390-wide root, inner is 350, the icon's top is 88, the name starts at 204, and the
    // open button is min(350, 340) = 340 wide, centred.
    const double inner = std::max(0.0, b.width() - 2 * kSheetMargin);
    double y = kDoneBarHeight + 36;
    iconView_->setFrame(graphics::Rect(b.midX() - kIconSide / 2, y, kIconSide, kIconSide));
    y += kIconSide + 20;
    const double nameHeight = fittingHeight(*nameLabel_, inner);
    nameLabel_->setFrame(graphics::Rect(kSheetMargin, y, inner, nameHeight));
    y += nameHeight + 6;
    const double versionHeight = fittingHeight(*versionLabel_, inner);
    versionLabel_->setFrame(graphics::Rect(kSheetMargin, y, inner, versionHeight));
    y += versionHeight + 28;
    const double openWidth = std::min(inner, kOpenMaxWidth);
    openButton_->setFrame(graphics::Rect(b.midX() - openWidth / 2, y, openWidth, kOpenHeight));
}

void StoreProductViewController::openStorePage() {
    // Does nothing until a load has succeeded; a failure to open is only logged.
    if (product_) {
        ui::DesktopOpener::shared().open(product_->address, [](bool opened) {
            if (!opened) {
                core::logWarning("store", "the desktop did not open the store page");
            }
        });
    }
}

// Applies to loads started after this call; a load already past its locked read keeps what it
// read.
void StoreProductViewController::setLoadFailure(std::optional<core::Error> error) {
    auto& store = record();
    std::lock_guard lock(store.mutex);
    store.failure = std::move(error);
}

std::vector<std::string> StoreProductViewController::loadedProducts() {
    auto& store = record();
    std::lock_guard lock(store.mutex);
    return store.loaded;
}

// Clears the failure and the record of loads; products already on controllers stay.
void StoreProductViewController::reset() {
    auto& store = record();
    std::lock_guard lock(store.mutex);
    store.failure.reset();
    store.loaded.clear();
}

}  // namespace platform::components
