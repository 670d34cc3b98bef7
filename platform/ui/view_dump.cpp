#include "platform/ui/view_dump.hpp"

#include <cstring>

#include "platform/ui/control.hpp"
#include "platform/ui/popover_presentation_controller.hpp"
#include "platform/ui/presentation_controller.hpp"
#include "platform/ui/renderer.hpp"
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
        // What is drawn is what a person sees: a scaled view shows smaller than its frame.
        out.set("windowFrame", view.drawnRectInWindow(view.bounds()));
    }
    if (view.clipsToBounds()) {
        out.set("clipsToBounds", true);
    }
    if (view.overhangsDeliberately()) {
        out.set("overhangsDeliberately", true);
    }
    // What is drawn under an opaque view does not show: texts it half covers are cut.
    if (view.alpha() >= 0.99 && view.backgroundColor() &&
        view.backgroundColor()->resolved().alpha >= 0.99) {
        out.set("opaqueBackground", true);
    } else if (view.backgroundColor()) {
        // A translucent background hides what is under it as far as it lets nothing through:
        // its own alpha times that of the view and every view that holds it.
        double opacity = view.backgroundColor()->resolved().alpha * view.alpha();
        for (auto holder = view.superview(); holder; holder = holder->superview()) {
            opacity *= holder->alpha();
        }
        out.set("backgroundOpacity", opacity);
    }
    auto controller = view.owningViewController();
    if (controller && controller->presentingViewController() && controller->isViewLoaded() &&
        controller->viewIfLoaded().get() == &view) {
        if (auto presentation = controller->presentationController()) {
            out.set("presentation", presentationName(presentation->adaptivePresentationStyle()));
        }
        // Where the popover's arrow points and what it is anchored to, to tell the two apart.
        if (auto popover = controller->popoverPresentationController();
            popover && popover->arrowTip() && popover->anchorInWindow()) {
            out.set("arrowTip",
                    graphics::Rect(popover->arrowTip()->x, popover->arrowTip()->y, 0, 0));
            out.set("anchorFrame", *popover->anchorInWindow());
        }
    }
}

bool samePixels(const graphics::Image& a, const graphics::Image& b) {
    cairo_surface_t* sa = a.surface();
    cairo_surface_t* sb = b.surface();
    if (sa == nullptr || sb == nullptr) {
        return sa == sb;
    }
    cairo_surface_flush(sa);
    cairo_surface_flush(sb);
    const int height = cairo_image_surface_get_height(sa);
    const int stride = cairo_image_surface_get_stride(sa);
    if (height != cairo_image_surface_get_height(sb) ||
        stride != cairo_image_surface_get_stride(sb)) {
        return false;
    }
    return std::memcmp(cairo_image_surface_get_data(sa), cairo_image_surface_get_data(sb),
                       static_cast<std::size_t>(height) * static_cast<std::size_t>(stride)) == 0;
}

/// A toggle drawn both ways: whether a person can tell its selected state from its normal one.
void describeSelectionLook(View& view, ViewDescription& out) {
    auto* control = dynamic_cast<Control*>(&view);
    if (control == nullptr || !control->showsSelection() || view.bounds().width() <= 0 ||
        view.bounds().height() <= 0) {
        return;
    }
    const bool selected = control->isSelected();
    const auto asIs = Renderer::render(view);
    control->setSelected(!selected);
    const auto other = Renderer::render(view);
    control->setSelected(selected);
    view.layoutIfNeeded();
    if (asIs && other) {
        out.set("selectedLooksDifferent", !samePixels(*asIs, *other));
    }
}

ViewDescription describeTree(View& view, bool visibleOnly) {
    ViewDescription out;
    view.describe(out);
    describePlacement(view, out);
    describeSelectionLook(view, out);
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
