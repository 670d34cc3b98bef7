#pragma once

#include <memory>
#include <vector>

#include "platform/map/annotation.hpp"

namespace platform::map {

/// The annotation that stands for several annotations of one clustering identifier that
/// would overlap on screen; placed at the first member's point.
class ClusterAnnotation : public Annotation {
  public:
    explicit ClusterAnnotation(std::vector<std::shared_ptr<Annotation>> members)
        : members_(std::move(members)) {}

    const std::vector<std::shared_ptr<Annotation>>& memberAnnotations() const { return members_; }
    location::Coordinate coordinate() const override {
        return members_.empty() ? location::Coordinate{} : members_.front()->coordinate();
    }
    std::optional<std::string> title() const override { return title_; }
    void setTitle(std::optional<std::string> title) { title_ = std::move(title); }
    std::optional<std::string> subtitle() const override { return subtitle_; }
    void setSubtitle(std::optional<std::string> subtitle) { subtitle_ = std::move(subtitle); }

  private:
    std::vector<std::shared_ptr<Annotation>> members_;
    std::optional<std::string> title_;
    std::optional<std::string> subtitle_;
};

}  // namespace platform::map
