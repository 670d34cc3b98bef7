#include "platform/ui/view_dump.hpp"

#include "platform/ui/presentation_controller.hpp"
#include "platform/ui/view_controller.hpp"
#include "platform/ui/view_description.hpp"

namespace platform::ui {
namespace {

const char* presentationName(ModalPresentationStyle style) {
    switch (style) {
        case ModalPresentationStyle::popover:
            return "popover";
        case ModalPresentationStyle::formSheet:
            return "formSheet";
        case ModalPresentationStyle::pageSheet:
        case ModalPresentationStyle::automatic:
            return "pageSheet";
        case ModalPresentationStyle::fullScreen:
        case ModalPresentationStyle::overFullScreen:
            return "fullScreen";
        default:
            return "other";
    }
}

/// Where the view lies on screen, what it clips and, for the root view of a presented
/// controller, how it is presented: what screen checks need besides the view's own
/// properties.
void describePlacement(const View& view, ViewDescription& out) {
    if (view.window() != nullptr) {
        out.set("windowFrame", view.convert(view.bounds(), nullptr));
    }
    if (view.clipsToBounds()) {
        out.set("clipsToBounds", true);
    }
    if (view.overhangsDeliberately()) {
        out.set("overhangsDeliberately", true);
    }
    auto controller = view.owningViewController();
    if (controller && controller->presentingViewController() && controller->isViewLoaded() &&
        controller->viewIfLoaded().get() == &view) {
        if (auto presentation = controller->presentationController()) {
            out.set("presentation", presentationName(presentation->adaptivePresentationStyle()));
        }
    }
}

ViewDescription describeTree(const View& view, bool visibleOnly) {
    ViewDescription out;
    view.describe(out);
    describePlacement(view, out);
    for (const auto& sub : view.subviews()) {
        if (visibleOnly && sub->isHidden()) {
            continue;
        }
        out.append("subviews", describeTree(*sub, visibleOnly));
    }
    return out;
}

}  // namespace

std::string ViewDump::json(View& view, int indent) {
    view.layoutIfNeeded();
    return describeTree(view, false).toJson(indent);
}

std::string ViewDump::visibleJson(View& view, int indent) {
    view.layoutIfNeeded();
    return describeTree(view, true).toJson(indent);
}

}  // namespace platform::ui
