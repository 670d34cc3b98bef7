#include "platform/ui/scroll_view.hpp"

namespace platform::ui {

ScrollView::ScrollView() {
    setClipsToBounds(true);
}

ScrollView::ScrollView(const graphics::Rect& frame) : View(frame) {
    setClipsToBounds(true);
}

void ScrollView::setContentOffset(graphics::Point offset, bool) {
    graphics::Rect b = bounds();
    if (b.origin == offset) {
        return;
    }
    b.origin = offset;
    setBounds(b);
    setNeedsLayout();
    if (auto d = scrollDelegate()) {
        d->scrollViewDidScroll(*this);
    }
}

bool ScrollView::userScroll(graphics::Point offset) {
    if (!scrollEnabled_ || !isUserInteractionEnabled()) {
        return false;
    }
    auto d = scrollDelegate();
    if (d) {
        d->scrollViewWillBeginDragging(*this);
    }
    setContentOffset(offset);
    if (d) {
        d->scrollViewDidEndDragging(*this, false);
    }
    return true;
}

void ScrollView::describe(ViewDescription& out) const {
    View::describe(out);
    out.set("contentSize", contentSize_);
    if (!(contentOffset() == graphics::Point{})) {
        out.set("contentOffset", graphics::Size{contentOffset().x, contentOffset().y});
    }
}

}  // namespace platform::ui
