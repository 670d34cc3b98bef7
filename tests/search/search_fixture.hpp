/*
 * Shared base for the search tests. SearchTest resets the application and the app singleton around
 * each test and gives it a fresh RecordingReceiver. The receiver implements the territory and
 * agency delegates and appends each call to a vector in arrival order, so tests compare whole
 * sequences. window_ holds whatever a test shows, and TearDown releases it before resetting the
 * shared state.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_singleton.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "search/agency_browser_delegate.hpp"
#include "search/base_territory_search_delegate.hpp"
#include "tests/app/app_ui_fixture.hpp"
#include "tests/support/place_search_fixture.hpp"

namespace riri::testing {

/// What a picker told its receiver.
struct TerritoryAnswer {
    std::optional<std::string> code;
    std::optional<std::string> description;
    bool remoteSearch = false;
    bool radius = false;
    // The defaulted == compares all four fields, so whole answers, and vectors of them, can be
    // compared.
    bool operator==(const TerritoryAnswer&) const = default;
};

class RecordingReceiver : public BaseTerritorySearchDelegate, public AgencyBrowserDelegate {
  public:
    void baseTerritorySearch(platform::ui::ViewController&, const std::optional<std::string>& code,
                             const std::optional<std::string>& description,
                             bool remoteSearch) override {
        // A plain territory answer always has radius false.
        answers.push_back({code, description, remoteSearch, false});
    }
    void baseTerritorySearchWithRadius(platform::ui::ViewController&,
                                       const std::string& description) override {
        // A radius answer always has no code and remoteSearch false.
        answers.push_back({std::nullopt, description, false, true});
    }
    void agencyBrowser(platform::ui::ViewController&, const std::string& agency,
                       const std::string& name) override {
        agencies.emplace_back(agency, name);
    }
    std::vector<TerritoryAnswer> answers;
    std::vector<std::pair<std::string, std::string>> agencies;
};

/// The application environment with a fresh application state, a window and a receiver.
class SearchTest : public AppUiTest {
  protected:
    void SetUp() override {
        AppUiTest::SetUp();
        // Both shared objects are reset before the receiver is created, so no state carries over
        // from an earlier test.
        platform::ui::Application::shared().reset();
        AppSingleton::resetSharedForTesting();
        receiver = std::make_shared<RecordingReceiver>();
    }
    void TearDown() override {
        // The window goes first, so the screens it holds are released before the application and
        // singleton are reset; the base class is torn down last, in the reverse order of SetUp.
        window_.reset();
        platform::ui::Application::shared().reset();
        AppSingleton::resetSharedForTesting();
        AppUiTest::TearDown();
    }

    // A null region sets a locale with no region code.
    static void useLocale(const std::string& locale, std::optional<std::string> region) {
        changeSettings([&](auto& settings) {
            settings.localeIdentifier = locale;
            settings.regionCode = std::move(region);
        });
    }

    /// Shows `picker` at the root of a navigation stack in the window.
    std::shared_ptr<platform::ui::NavigationController> showInNavigation(
        std::shared_ptr<platform::ui::ViewController> picker) {
        auto navigation = platform::ui::NavigationController::create(std::move(picker));
        // This replaces any earlier window_, so only the latest screen stays shown.
        window_ = showWindow(navigation);
        return navigation;
    }

    std::shared_ptr<RecordingReceiver> receiver;
    std::shared_ptr<platform::ui::Window> window_;
};

}  // namespace riri::testing
