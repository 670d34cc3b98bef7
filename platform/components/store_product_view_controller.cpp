#include "platform/components/store_product_view_controller.hpp"

#include <mutex>

#include "platform/core/main_queue.hpp"

namespace platform::components {

namespace {

struct StoreRecord {
    std::mutex mutex;
    std::optional<core::Error> failure;
    std::vector<std::string> loaded;
};

StoreRecord& record() {
    static StoreRecord instance;
    return instance;
}

}  // namespace

std::shared_ptr<StoreProductViewController> StoreProductViewController::make() {
    return std::make_shared<StoreProductViewController>();
}

void StoreProductViewController::loadProduct(const std::string& itemIdentifier,
                                             LoadCompletion completion) {
    std::optional<core::Error> failure;
    {
        auto& store = record();
        std::lock_guard lock(store.mutex);
        store.loaded.push_back(itemIdentifier);
        failure = store.failure;
    }
    if (!failure) {
        product_ = itemIdentifier;
    }
    core::MainQueue::shared().async([completion = std::move(completion), failure] {
        if (completion) {
            completion(!failure, failure);
        }
    });
}

void StoreProductViewController::finish() {
    if (auto delegate = delegate_.lock()) {
        delegate->productViewControllerDidFinish(*this);
    }
}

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

void StoreProductViewController::reset() {
    auto& store = record();
    std::lock_guard lock(store.mutex);
    store.failure.reset();
    store.loaded.clear();
}

}  // namespace platform::components
