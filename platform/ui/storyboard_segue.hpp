#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform::ui {

class ViewController;

/// How a segue shows its destination: `show` pushes on the source's navigation stack
/// (else presents), `showDetail` replaces a split view's detail, `presentModally` and
/// `popover` present, `embed` adds a child whose view fills the source's view.
enum class SegueKind { show, showDetail, presentModally, popover, embed };

using ViewControllerFactory = std::function<std::shared_ptr<ViewController>()>;

/// A segue's name, typed by its destination.
template <class Destination = ViewController>
struct Segue {
    const char* identifier;
};

/// A registered segue: its kind and how to make the destination.
struct SegueDefinition {
    SegueKind kind = SegueKind::show;
    ViewControllerFactory destination;
};

/// A segue being performed: passed to the source's prepare() before the destination shows.
class StoryboardSegue {
  public:
    StoryboardSegue(std::string identifier, std::shared_ptr<ViewController> source,
                    std::shared_ptr<ViewController> destination, SegueKind kind)
        : identifier_(std::move(identifier)),
          source_(std::move(source)),
          destination_(std::move(destination)),
          kind_(kind) {}

    const std::string& identifier() const { return identifier_; }
    const std::shared_ptr<ViewController>& source() const { return source_; }
    const std::shared_ptr<ViewController>& destination() const { return destination_; }
    SegueKind kind() const { return kind_; }

  private:
    std::string identifier_;
    std::shared_ptr<ViewController> source_;
    std::shared_ptr<ViewController> destination_;
    SegueKind kind_;
};

}  // namespace platform::ui
