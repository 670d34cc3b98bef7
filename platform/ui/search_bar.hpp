#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/color.hpp"
#include "platform/graphics/image.hpp"
#include "platform/graphics/text_attributes.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/view.hpp"

namespace platform::ui {

class SearchBar;

/// What a search bar tells its delegate: the text the user changed, and the search key.
class SearchBarDelegate {
  public:
    virtual ~SearchBarDelegate() = default;
    virtual void searchBarTextDidChange(SearchBar& /*bar*/, const std::string& /*text*/) {}
    virtual void searchBarSearchButtonClicked(SearchBar& /*bar*/) {}
};

/// The field in which a search bar shows and edits its text.
struct SearchTextField {
    std::optional<graphics::Color> backgroundColor;
    std::optional<graphics::Color> textColor;
};

/// A text field for search terms with a placeholder. Setting the text in code tells nobody;
/// userType() and userTapSearch() act as the user and tell the delegate (and, through it, a
/// search controller).
class SearchBar : public View {
  public:
    explicit SearchBar(const graphics::Rect& frame = graphics::Rect(0, 0, 390, 56));

    /// The application-wide look of the text fields inside search bars; a bar's own
    /// text colour wins over it.
    struct TextFieldAppearance {
        std::optional<graphics::TextAttributes> defaultTextAttributes;
    };
    static TextFieldAppearance& textFieldAppearance();
    std::string className() const override { return "SearchBar"; }

    const std::optional<std::string>& text() const { return text_; }
    void setText(std::optional<std::string> text);
    const std::optional<std::string>& placeholder() const { return placeholder_; }
    void setPlaceholder(std::optional<std::string> placeholder);

    std::optional<graphics::Color> barTintColor;
    /// An empty image removes the bar's own background drawing.
    std::optional<graphics::Image> backgroundImage;
    SearchTextField searchTextField;

    std::shared_ptr<SearchBarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SearchBarDelegate> delegate) { delegate_ = std::move(delegate); }

    /// Longer than any place or country searched for, short enough that drawing the text and
    /// searching for it stay cheap however long a word is typed.
    static constexpr std::size_t kLongestTypedText = 256;

    bool canBecomeFirstResponder() const override { return true; }
    bool isFirstResponder() const override { return firstResponder_; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // The user's keyboard: a tap on the bar makes it the first responder (with a caret);
    // typed text goes to the end of its text, up to kLongestTypedText characters (what is
    // typed beyond them is dropped), Backspace takes the last character off, Return is the
    // search key and Escape leaves the field.
    bool touchBegan(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    bool insertText(const std::string& text) override;
    bool keyPressed(Key key) override;
    /// Known by its placeholder too.
    std::optional<graphics::Rect> rectNamed(const std::string& name) const override;

    /// Called after the user changed the text, before the delegate hears of it (the search
    /// controller that owns the bar listens here, whoever the delegate is).
    void setTextChangeObserver(std::function<void(const std::string&)> observer) {
        textObserver_ = std::move(observer);
    }

    /// Acts as the user replacing the field's text (typing, pasting or clearing).
    void userType(const std::string& text);
    /// Acts as the user pressing the keyboard's search key.
    void userTapSearch();

    void draw(graphics::GraphicsContext& context, const graphics::Rect& rect) override;
    void describe(ViewDescription& out) const override;

  private:
    std::optional<std::string> text_;
    std::optional<std::string> placeholder_;
    std::weak_ptr<SearchBarDelegate> delegate_;
    bool firstResponder_ = false;
    std::function<void(const std::string&)> textObserver_;
};

}  // namespace platform::ui
