#pragma once

namespace platform::ui {

enum class NotificationFeedbackType { success, warning, error };
enum class ImpactFeedbackStyle { light, medium, heavy, soft, rigid };

/// Haptic feedback. There is no motor here: each call records a side effect
/// ("haptic.notification" with "success"/"warning"/"error", "haptic.impact" with the
/// style, "haptic.selection").
class NotificationFeedbackGenerator {
  public:
    void prepare() {}
    void notificationOccurred(NotificationFeedbackType type);
};

class ImpactFeedbackGenerator {
  public:
    explicit ImpactFeedbackGenerator(ImpactFeedbackStyle style = ImpactFeedbackStyle::medium)
        : style_(style) {}
    void prepare() {}
    void impactOccurred(double intensity = 1.0);

  private:
    ImpactFeedbackStyle style_;
};

class SelectionFeedbackGenerator {
  public:
    void prepare() {}
    void selectionChanged();
};

}  // namespace platform::ui
