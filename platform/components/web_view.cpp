/*
 * Fetches pages through a URL session and shows them as plain text, running each navigation the
 * way a browser does. Every entry point (load, reload, tapLink, navigate) goes through ask, which
 * lets the navigation delegate decide; an allow that carries a request reaches start. start
 * cancels any load in progress, tells the delegate, and launches a data task whose reply is moved
 * to the main queue and handed to finished. Each navigation gets a rising identifier and loading_
 * holds the current one, so a reply for a stopped or replaced navigation is dropped. finished
 * reports the failure, or stores the page through showPage and reports commit and finish.
 */
#include "platform/components/web_view.hpp"

#include "platform/components/page_text.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/core/url_session.hpp"
#include "platform/graphics/graphics_context.hpp"
#include "platform/ui/view_description.hpp"

namespace platform::components {

std::string_view navigationTypeName(NavigationType type) {
    switch (type) {
        case NavigationType::linkActivated:
            return "linkActivated";
        case NavigationType::formSubmitted:
            return "formSubmitted";
        case NavigationType::backForward:
            return "backForward";
        case NavigationType::reload:
            return "reload";
        case NavigationType::formResubmitted:
            return "formResubmitted";
        case NavigationType::other:
            return "other";
    }
    // Reached only for a value outside the listed enumerators, such as one cast from an integer.
    return "other";
}

WebView::WebView(const graphics::Rect& frame, WebViewConfiguration configuration)
    : View(frame), configuration_(std::move(configuration)) {
    setOpaque(true);
    setBackgroundColor(graphics::Color::white());
}

WebView::~WebView() {
    if (task_) {
        task_->cancel();
    }
}

// Made on first use when the configuration gave no session, and stored back into configuration_ so
// that later loads reuse it.
core::URLSessionProtocol& WebView::session() {
    if (!configuration_.session) {
        configuration_.session = std::make_shared<core::URLSession>(
            core::URLSessionConfiguration::defaultConfiguration(),
            std::weak_ptr<core::URLSessionDataDelegate>{}, "web-view");
    }
    return *configuration_.session;
}

std::optional<WebNavigation> WebView::load(core::URLRequest request) {
    NavigationAction action{NavigationType::other, request.url};
    return ask(std::move(action), std::move(request));
}

std::optional<WebNavigation> WebView::reload() {
    // With no page on show there is nothing to reload, and no policy decision is recorded.
    if (!url_) {
        return std::nullopt;
    }
    return navigate(NavigationAction{NavigationType::reload, url_});
}

std::optional<WebNavigation> WebView::tapLink(std::optional<core::URL> url) {
    return navigate(NavigationAction{NavigationType::linkActivated, std::move(url)});
}

// An action without an address still goes to the delegate and is recorded, but it has no request,
// so an allow starts nothing.
std::optional<WebNavigation> WebView::navigate(NavigationAction action) {
    std::optional<core::URLRequest> request;
    if (action.url) {
        request.emplace(*action.url);
    }
    return ask(std::move(action), std::move(request));
}

std::optional<WebNavigation> WebView::ask(NavigationAction action,
                                          std::optional<core::URLRequest> request) {
    // The result and the called flag are shared with the handler because the delegate may call it
    // later; ask returns only what started before decidePolicy returned, so a late answer gives
    // none here even though its load still starts.
    auto started = std::make_shared<std::optional<WebNavigation>>();
    auto called = std::make_shared<bool>(false);
    // shared_from_this needs the view to be owned by a shared_ptr before any navigation; the
    // handler holds it weakly, so a late decision after the view is gone does nothing.
    std::weak_ptr<WebView> weak = std::static_pointer_cast<WebView>(shared_from_this());
    auto handler = [weak, action, request, started, called](NavigationActionPolicy policy) {
        if (*called) {
            return;  // a decision is taken once
        }
        *called = true;
        if (auto view = weak.lock()) {
            view->decided(action, policy, request, started);
        }
    };
    if (auto delegate = navigationDelegate()) {
        delegate->decidePolicy(*this, action, handler);
    } else {
        handler(NavigationActionPolicy::allow);
    }
    return *started;
}

void WebView::decided(const NavigationAction& action, NavigationActionPolicy policy,
                      std::optional<core::URLRequest> request,
                      const std::shared_ptr<std::optional<WebNavigation>>& started) {
    // Every decision is recorded, cancel and allow alike, including an allow that has no request.
    decisions_.push_back(PolicyDecision{action, policy});
    if (policy == NavigationActionPolicy::allow && request) {
        *started = start(std::move(*request));
    }
}

WebNavigation WebView::start(core::URLRequest request) {
    // Clearing loading_ and cancelling the old task first means any late reply for the replaced
    // navigation fails the identifier check in finished.
    stopLoading();
    const WebNavigation navigation{nextIdentifier_++, request.url};
    loading_ = navigation;
    // Holds the view alive while the delegate runs, in case the delegate drops every other
    // reference to it.
    auto keep = shared_from_this();
    if (auto delegate = navigationDelegate()) {
        delegate->didStartProvisionalNavigation(*this, navigation);
    }
    // The delegate may stop this navigation or start another from didStartProvisionalNavigation;
    // then no task is made, and the navigation is still returned as started.
    if (!loading_ || loading_->identifier != navigation.identifier) {
        return navigation;  // the delegate stopped or replaced it
    }
    std::weak_ptr<WebView> weak = std::static_pointer_cast<WebView>(keep);
    const std::uint64_t identifier = navigation.identifier;
    task_ = session().dataTask(std::move(request), [weak, identifier](
                                                       std::optional<std::string> data,
                                                       std::optional<core::URLResponse> response,
                                                       std::optional<core::Error> error) {
        // The reply may come from another thread; it is moved to the main queue, and the
        // identifier lets finished tell whether this navigation is still the current one.
        core::MainQueue::shared().async([weak, identifier, data = std::move(data),
                                         response = std::move(response),
                                         error = std::move(error)]() mutable {
            if (auto view = weak.lock()) {
                view->finished(identifier, std::move(data), std::move(response), std::move(error));
            }
        });
    });
    task_->resume();
    return navigation;
}

void WebView::stopLoading() {
    loading_.reset();
    if (auto task = std::move(task_)) {
        task->cancel();
    }
}

void WebView::finished(std::uint64_t identifier, std::optional<std::string> data,
                       std::optional<core::URLResponse> response,
                       std::optional<core::Error> error) {
    // For example, if navigation 1 was replaced by 2, loading_ holds identifier 2 and the reply
    // for 1 is dropped here.
    if (!loading_ || loading_->identifier != identifier) {
        return;  // replaced or stopped
    }
    const WebNavigation navigation = *loading_;
    loading_.reset();
    task_.reset();
    auto keep = shared_from_this();
    auto delegate = navigationDelegate();
    // A reply with neither an error nor a response is treated as a bad server response, so it ends
    // as a failure rather than as an empty page.
    if (!error && !response) {
        error = core::makeURLError(core::url_error::badServerResponse);
    }
    if (error) {
        error->userInfo[core::kURLErrorFailingURLStringKey] = navigation.url.absoluteString();
        if (!delegate) {
            return;
        }
        // With a response the navigation counts as committed, so didCommit comes before didFail;
        // without one it failed provisionally. In both cases the page already on show stays as it
        // was.
        if (response) {
            delegate->didCommit(*this, navigation);
            delegate->didFail(*this, navigation, *error);
        } else {
            delegate->didFailProvisionalNavigation(*this, navigation, *error);
        }
        return;
    }
    // The page is stored under the response's URL rather than the navigation's, and missing data
    // becomes an empty page.
    showPage(response->url(), std::move(data).value_or(std::string{}), response);
    if (delegate) {
        delegate->didCommit(*this, navigation);
        delegate->didFinish(*this, navigation);
    }
}

void WebView::showPage(const core::URL& url, std::string data,
                       std::optional<core::URLResponse> response) {
    url_ = url;
    // A missing MIME type counts as text, and so does any type containing xml, such as
    // application/xhtml+xml; for image/png the bytes are kept in data_, but the title, text and
    // links are cleared.
    const auto& mime = response ? response->mimeType() : std::nullopt;
    const bool textual =
        !mime || mime->starts_with("text/") || mime->find("xml") != std::string::npos;
    if (textual) {
        PageText page = PageText::parse(data, url);
        title_ = std::move(page.title);
        text_ = std::move(page.text);
        links_ = std::move(page.links);
    } else {
        title_.reset();
        text_.clear();
        links_.clear();
    }
    data_ = std::move(data);
    response_ = std::move(response);
    setNeedsDisplay();
}

namespace {

// At most this many bytes of the page text are drawn; text() still returns all of it.
constexpr std::size_t kShownText = 4000;

}  // namespace

WebView::PageLayout WebView::pageLayout() const {
    // The page keeps inside the safe area: clear of a turned phone's sensor housing.
    const graphics::Rect area = bounds().inset(safeAreaInsets()).insetBy(12, 12);
    PageLayout page;
    double y = area.y();
    // The title band is 44 points high with a 4-point gap below it: with an area starting at y 20,
    // the title spans 20 to 64 and the text starts at 68. Widths and heights are clamped at zero,
    // so a view smaller than its margins gets empty rects.
    if (title_ && !title_->empty()) {
        page.title = graphics::Rect(area.x(), y, std::max(0.0, area.width()), 44);
        y += 48;
    }
    page.text =
        graphics::Rect(area.x(), y, std::max(0.0, area.width()), std::max(0.0, area.maxY() - y));
    return page;
}

void WebView::draw(graphics::GraphicsContext& context, const graphics::Rect&) {
    // Before the first page is shown, only the white background set in the constructor appears.
    if (!url_) {
        return;
    }
    const PageLayout page = pageLayout();
    if (page.title) {
        context.drawText(*title_, *page.title, graphics::Font::boldSystemFont(20),
                         graphics::Color::label());
    }
    context.drawText(text_.substr(0, kShownText), page.text, graphics::Font::systemFont(15),
                     graphics::Color::label());
}

void WebView::describe(ui::ViewDescription& out) const {
    View::describe(out);
    if (url_) {
        out.set("url", url_->absoluteString());
    }
    if (title_) {
        out.set("title", *title_);
    }
    out.set("loading", isLoading());
    // The drawn-text entries carry frames converted out of the view, so they are added only while
    // the view is in a window.
    if (!url_ || window() == nullptr) {
        return;
    }
    // Where the page's title and the start of its text are drawn, for screen checks.
    const PageLayout page = pageLayout();
    auto drawn = [&](const std::string& text, const graphics::Rect& rect) {
        ui::ViewDescription item;
        item.set("text", text);
        item.set("windowFrame", convert(rect, nullptr));
        out.append("drawnTexts", std::move(item));
    };
    if (page.title) {
        drawn(*title_, *page.title);
    }
    if (!text_.empty()) {
        // Only the first line is described, cut to 60 bytes, in a rect at most 20 points high;
        // with no newline, find gives npos and the whole text is taken.
        const auto firstLine = text_.substr(0, text_.find('\n'));
        drawn(firstLine.substr(0, 60),
              graphics::Rect(page.text.x(), page.text.y(), page.text.width(),
                             std::min(page.text.height(), 20.0)));
    }
}

}  // namespace platform::components
