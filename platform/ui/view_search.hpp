/*
 * Walks a view tree depth first, each view before its subviews and subviews in order, and picks
 * views by their dynamic type. all collects every match. first and labelWithText filter that full
 * list, so they walk the whole tree even when an early view matches. visit is the single traversal
 * the others build on.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/label.hpp"
#include "platform/ui/view.hpp"

namespace platform::ui {

/// Finds views in a tree (depth first, in subview order), for tests and hosts.
class ViewSearch {
  public:
    template <class T>
    static std::vector<std::shared_ptr<T>> all(const std::shared_ptr<View>& root) {
        std::vector<std::shared_ptr<T>> found;
        visit(root, [&](const std::shared_ptr<View>& v) {
            // The cast yields null for views that are not a T, so subclasses of T match too.
            if (auto match = std::dynamic_pointer_cast<T>(v)) {
                found.push_back(match);
            }
        });
        return found;
    }

    template <class T>
    static std::shared_ptr<T> first(const std::shared_ptr<View>& root) {
        auto found = all<T>(root);
        // nullptr when nothing matches; otherwise the match nearest the root in depth-first order.
        return found.empty() ? nullptr : found.front();
    }

    /// The first label whose text is `text`.
    static std::shared_ptr<Label> labelWithText(const std::shared_ptr<View>& root,
                                                const std::string& text) {
        for (const auto& label : all<Label>(root)) {
            // Exact comparison; the first match in traversal order wins.
            if (label->text() == text) {
                return label;
            }
        }
        return nullptr;
    }

    static void visit(const std::shared_ptr<View>& view,
                      const std::function<void(const std::shared_ptr<View>&)>& visitor) {
        // A null root visits nothing.
        if (!view) {
            return;
        }
        visitor(view);
        // Iterates a snapshot of the subviews, so visiting descendants that add or remove this
        // view's subviews does not disturb the loop.
        for (const auto& sub : std::vector(view->subviews())) {
            visit(sub, visitor);
        }
    }
};

}  // namespace platform::ui
