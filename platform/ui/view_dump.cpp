#include "platform/ui/view_dump.hpp"

#include "platform/ui/view_description.hpp"

namespace platform::ui {
namespace {

ViewDescription describeTree(const View& view, bool visibleOnly) {
    ViewDescription out;
    view.describe(out);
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
