// The view tree and controls: hierarchy, layout, hit testing, and the rule that values
// set in code never send actions while simulated user actions do.
#include <memory>
#include <vector>

#include "platform/ui/activity_indicator.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/segmented_control.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/stack_view.hpp"
#include "platform/ui/switch.hpp"
#include "platform/ui/table_view_cell.hpp"
#include "platform/ui/window.hpp"
#include "ui_test_fixture.hpp"

namespace platform::ui {
namespace {

using testing::UiTest;

class ViewsTest : public UiTest {};

TEST_F(ViewsTest, HierarchyTagsAndRemoval) {
    auto root = std::make_shared<View>(graphics::Rect(0, 0, 100, 100));
    auto a = std::make_shared<View>(graphics::Rect(10, 10, 50, 50));
    auto b = std::make_shared<Label>(graphics::Rect(5, 5, 10, 10));
    b->setTag(7);
    root->addSubview(a);
    a->addSubview(b);
    EXPECT_EQ(root->viewWithTag(7), b);
    EXPECT_EQ(b->superview(), a);
    EXPECT_TRUE(b->isDescendant(*root));
    // Conversion adds each origin on the way up: (1, 1) in b, plus b's origin (5, 5), plus a's
    // origin (10, 10), gives (16, 16) in root.
    EXPECT_EQ(b->convert(graphics::Point{1, 1}, root.get()), (graphics::Point{16, 16}));

    // Moving a view takes it from its old superview; a view cannot contain its ancestor.
    root->addSubview(b);
    EXPECT_TRUE(a->subviews().empty());
    b->addSubview(root);
    // The refused insertion leaves root without a superview, so no cycle forms between b and root.
    EXPECT_FALSE(root->superview());

    b->removeFromSuperview();
    EXPECT_FALSE(b->superview());
    // Detached, b is outside root's subtree, so the tag search no longer finds it.
    EXPECT_EQ(root->viewWithTag(7), nullptr);
}

TEST_F(ViewsTest, SubviewsRemovedTogetherLeaveAsEachWouldAlone) {
    // Each removed view is told it left the window, even when the list held its last
    // reference; others, and views of another superview, stay in their order.
    class Watched : public View {
      public:
        explicit Watched(int* left) : left_(left) {}
        // Counts only moves that leave it with no window, so each removal from the window adds
        // one.
        void didMoveToWindow() override { *left_ += window() ? 0 : 1; }

      private:
        int* left_;
    };
    int left = 0;
    auto window = std::make_shared<Window>();
    auto elsewhere = std::make_shared<View>();
    std::vector<View*> removed;
    for (int i = 0; i < 6; ++i) {
        // The loop's pointer ends with each iteration, leaving the window's subview list the only
        // owner of each view; removed holds only raw pointers to the even-tagged ones.
        auto view = std::make_shared<Watched>(&left);
        view->setTag(i);
        window->addSubview(view);
        if (i % 2 == 0) {
            removed.push_back(view.get());
        }
    }
    removed.push_back(removed.front());  // twice: removed once
    removed.push_back(elsewhere.get());  // not a subview: left alone
    // A seventh, plain subview stays, so after tags 0, 2 and 4 go the window keeps four: 1, 3, 5
    // and this one.
    window->addSubview(std::make_shared<View>());
    auto other = std::make_shared<View>();
    elsewhere->addSubview(other);
    window->removeSubviews(removed);
    // Three: tags 0, 2 and 4 each once, as the repeated pointer to tag 0 is removed only once.
    EXPECT_EQ(left, 3);
    ASSERT_EQ(window->subviews().size(), 4u);
    EXPECT_EQ(window->subviews()[0]->tag(), 1);
    EXPECT_EQ(window->subviews()[1]->tag(), 3);
    EXPECT_EQ(window->subviews()[2]->tag(), 5);
    // Removal from one superview leaves another superview's subviews alone.
    EXPECT_EQ(other->superview(), elsewhere);
}

TEST_F(ViewsTest, SubviewsAreReorderedOnlyByAWholeOrder) {
    struct Case {
        std::vector<std::uint32_t> order;
        std::vector<int> tags;  // afterwards
    };
    const std::vector<Case> cases = {
        {{2, 0, 1}, {2, 0, 1}}, {{0, 1, 2}, {0, 1, 2}},
        {{0, 1}, {0, 1, 2}},     // too short: left as it was
        {{0, 0, 1}, {0, 1, 2}},  // a place twice: left as it was
        {{0, 1, 3}, {0, 1, 2}},  // no such place: left as it was
    };
    for (const Case& c : cases) {
        auto parent = std::make_shared<View>();
        for (int i = 0; i < 3; ++i) {
            auto view = std::make_shared<View>();
            view->setTag(i);
            parent->addSubview(view);
        }
        // order[i] names the old place of the view that ends up at place i: {2, 0, 1} puts the
        // third view first, giving tags 2, 0, 1. A list that is not a permutation of every place
        // is ignored whole.
        parent->reorderSubviews(c.order);
        std::vector<int> tags;
        for (const auto& view : parent->subviews()) {
            tags.push_back(view->tag());
            // Reordered or not, every view stays in the same parent.
            EXPECT_EQ(view->superview(), parent);
        }
        EXPECT_EQ(tags, c.tags);
    }
}

TEST_F(ViewsTest, SubviewsAddedWhileAViewIsMadeBelongToIt) {
    // Composite views add their parts in their constructors, before a shared pointer to
    // them exists.
    class Badge : public View {
      public:
        // The label is added while Badge is still being built, yet once make_shared returns its
        // superview is that same shared pointer.
        Badge() : label(std::make_shared<Label>()) { addSubview(label); }
        std::shared_ptr<Label> label;
    };
    auto window = std::make_shared<Window>();
    auto badge = std::make_shared<Badge>();
    EXPECT_EQ(badge->label->superview(), badge);
    window->addSubview(badge);
    // Tint set after the badge joins the window reaches the label through its superview chain.
    badge->setTintColor(graphics::Color::named("tabTint"));
    EXPECT_EQ(badge->label->window(), window);
    EXPECT_EQ(badge->label->tintColor().name(), "tabTint");

    // Moving the part elsewhere takes it out of the view that made it.
    auto other = std::make_shared<View>();
    other->addSubview(badge->label);
    EXPECT_TRUE(badge->subviews().empty());
    EXPECT_EQ(badge->label->superview(), other);

    auto cell = std::make_shared<TableViewCell>();
    // Table view cells build their content view the same way, and it belongs to the cell.
    EXPECT_EQ(cell->contentView()->superview(), cell);

    // A part that outlives its view is left without a superview.
    auto part = std::make_shared<Badge>()->label;
    // The temporary Badge dies at the end of the previous statement, so the label it made is left
    // alone, with no superview and no window.
    EXPECT_FALSE(part->superview());
    EXPECT_FALSE(part->window());
}

TEST_F(ViewsTest, AutoresizingPinsAndConstraintConstantsFollowTheSuperview) {
    auto root = std::make_shared<View>(graphics::Rect(0, 0, 100, 100));
    auto stretchy = std::make_shared<View>(graphics::Rect(10, 10, 80, 20));
    stretchy->setAutoresizingMask(flexibleWidth);
    auto pinned = std::make_shared<View>();
    pinned->pinToSuperview(graphics::EdgeInsets{1, 2, 3, 4});
    root->addSubview(stretchy);
    root->addSubview(pinned);
    // Root grows from 100 by 100 to 200 by 50. Stretchy keeps its 10-point side margins and grows
    // 100 in width, to 180; pinned takes insets top 1, left 2, bottom 3, right 4, giving x 2, y 1,
    // width 200 - 2 - 4 = 194 and height 50 - 1 - 3 = 46.
    root->setFrame(graphics::Rect(0, 0, 200, 50));
    root->layoutIfNeeded();
    EXPECT_EQ(stretchy->frame(), graphics::Rect(10, 10, 180, 20));
    EXPECT_EQ(pinned->frame(), graphics::Rect(2, 1, 194, 46));

    // Constraint constants are looked up by name; a name never set gives an empty result.
    root->setConstraintConstant("bottomSpace", 12);
    EXPECT_EQ(root->constraintConstant("bottomSpace"), 12);
    EXPECT_FALSE(root->constraintConstant("topSpace"));
}

TEST_F(ViewsTest, HitTestSkipsHiddenAndNonInteractiveViews) {
    auto root = std::make_shared<View>(graphics::Rect(0, 0, 100, 100));
    auto button = std::make_shared<Button>(graphics::Rect(10, 10, 40, 40));
    auto cover = std::make_shared<View>(graphics::Rect(0, 0, 100, 100));
    root->addSubview(button);
    root->addSubview(cover);
    // Cover was added last, so it lies on top and takes the touch even though it is a plain view.
    EXPECT_EQ(root->hitTest({20, 20}), cover);
    cover->setHidden(true);
    // Hidden views are skipped, so the touch reaches the button beneath.
    EXPECT_EQ(root->hitTest({20, 20}), button);
    button->setUserInteractionEnabled(false);
    // A button with interaction off is skipped too, leaving root itself as the deepest hit; a
    // point outside root's bounds hits nothing.
    EXPECT_EQ(root->hitTest({20, 20}), root);
    EXPECT_EQ(root->hitTest({200, 20}), nullptr);
}

TEST_F(ViewsTest, TintAndTraitsComeFromAncestorsAndTheWindow) {
    auto window = std::make_shared<Window>();
    auto parent = std::make_shared<View>();
    auto child = std::make_shared<View>();
    window->addSubview(parent);
    parent->addSubview(child);
    // With no tint set on the way up, the tint falls back to systemBlue.
    EXPECT_EQ(child->tintColor().name(), "systemBlue");
    parent->setTintColor(graphics::Color::named("tabTint"));
    EXPECT_EQ(child->tintColor().name(), "tabTint");
    window->setUserInterfaceStyle(graphics::UserInterfaceStyle::dark);
    // The window's interface style reaches a child two levels down, while the child's own override
    // wins over it.
    EXPECT_EQ(child->traitCollection().userInterfaceStyle, graphics::UserInterfaceStyle::dark);
    child->setOverrideUserInterfaceStyle(graphics::UserInterfaceStyle::light);
    EXPECT_EQ(child->traitCollection().userInterfaceStyle, graphics::UserInterfaceStyle::light);
    EXPECT_EQ(child->window(), window);
}

TEST_F(ViewsTest, StackViewArrangesVisibleViewsOnly) {
    auto a = std::make_shared<View>(graphics::Rect(0, 0, 30, 10));
    auto b = std::make_shared<View>(graphics::Rect(0, 0, 30, 10));
    auto c = std::make_shared<View>(graphics::Rect(0, 0, 30, 10));
    auto stack = std::make_shared<StackView>();
    stack->axis = LayoutAxis::vertical;
    stack->spacing = 5;
    stack->distribution = StackDistribution::fillEqually;
    for (auto& v : {a, b, c}) {
        stack->addArrangedSubview(v);
    }
    b->setHidden(true);
    // b is hidden, so only a and c share the 105 points: one 5-point gap leaves 100, split equally
    // into 50 each, and c starts at 50 + 5 = 55; both fill the 40-point width.
    stack->setFrame(graphics::Rect(0, 0, 40, 105));
    stack->layoutIfNeeded();
    EXPECT_EQ(a->frame(), graphics::Rect(0, 0, 40, 50));
    EXPECT_EQ(c->frame(), graphics::Rect(0, 55, 40, 50));
}

// Counts how often its action runs. The action captures this, so the counter must outlive the
// controls that hold it.
struct ActionCounter {
    int count = 0;
    Control::Action action() {
        return [this](Control&) { ++count; };
    }
};

TEST_F(ViewsTest, ValuesSetInCodeSendNoActionButUserActionsDo) {
    ActionCounter sw, slider, segments, button;
    auto s = std::make_shared<Switch>();
    s->addAction(sw.action(), controlEventValueChanged);
    auto sl = std::make_shared<Slider>();
    sl->addAction(slider.action(), controlEventValueChanged);
    auto seg = std::make_shared<SegmentedControl>(std::vector<std::string>{"a", "b"});
    seg->addAction(segments.action(), controlEventValueChanged);
    auto btn = std::make_shared<Button>();
    btn->addAction(button.action(), controlEventTouchUpInside);

    s->setOn(true);
    sl->setValue(0.5f);
    seg->setSelectedSegmentIndex(1);
    EXPECT_EQ(sw.count + slider.count + segments.count + button.count, 0);

    // A tap toggles the switch, already on, to off and sends one value-changed action.
    EXPECT_TRUE(s->tap());
    EXPECT_FALSE(s->isOn());
    EXPECT_TRUE(sl->userSetValue(2.0f));
    EXPECT_FLOAT_EQ(sl->value(), 1.0f);  // clamped to the range
    EXPECT_FALSE(seg->tapSegment(1));    // already selected: no change, no action
    EXPECT_TRUE(seg->tapSegment(0));
    EXPECT_TRUE(btn->tap());
    EXPECT_EQ(sw.count, 1);
    EXPECT_EQ(slider.count, 1);
    EXPECT_EQ(segments.count, 1);
    EXPECT_EQ(button.count, 1);

    // A disabled control does nothing for the user.
    btn->setEnabled(false);
    s->setEnabled(false);
    EXPECT_FALSE(btn->tap());
    EXPECT_FALSE(s->tap());
    // Neither tap counted, so the totals stay at one each.
    EXPECT_EQ(button.count + sw.count, 2);

    // A discontinuous slider reports a drag once, at the end.
    sl->setContinuous(false);
    // The three steps raise the count by one only, from 1 to 2, and the value left is the last
    // step's.
    sl->userDrag({0.1f, 0.2f, 0.3f});
    EXPECT_EQ(slider.count, 2);
    EXPECT_FLOAT_EQ(sl->value(), 0.3f);
}

TEST_F(ViewsTest, TargetActionsStopWhenTheTargetIsGone) {
    auto button = std::make_shared<Button>();
    int calls = 0;
    auto target = std::make_shared<int>(0);
    button->addTarget(
        target, [&](Control&) { ++calls; }, controlEventTouchUpInside);
    // The button does not keep the target alive: after the test drops its only owner, the second
    // tap finds it gone and sends nothing, so calls stays 1.
    button->tap();
    target.reset();
    button->tap();
    EXPECT_EQ(calls, 1);
}

TEST_F(ViewsTest, ButtonTitlesFallBackToTheNormalState) {
    Button button(ButtonType::system);
    button.setTitle("Allow");
    button.setTitle("Allowed", controlStateSelected);
    EXPECT_EQ(button.currentTitle(), "Allow");
    button.setSelected(true);
    EXPECT_EQ(button.currentTitle(), "Allowed");
    // No disabled title was set, so the disabled state falls back to the normal one.
    EXPECT_EQ(button.title(controlStateDisabled), "Allow");
    // A system button's title colour defaults to the systemBlue tint.
    EXPECT_EQ(button.titleColor().name(), "systemBlue");
}

TEST_F(ViewsTest, APressedButtonShowsItsHighlightedTitleColourUntilReleased) {
    Button button(graphics::Rect(0, 0, 120, 44), ButtonType::custom);
    button.setTitle("Open");
    button.setTitleColor(graphics::Color::white());
    button.setTitleColor(graphics::Color::gray(), controlStateHighlighted);
    button.layoutIfNeeded();
    EXPECT_EQ(button.titleLabel()->textColor().name(), "white");
    // (20, 20) lies inside the 120 by 44 button, so the touch is taken and the highlighted colour
    // applies.
    ASSERT_TRUE(button.touchBegan({TouchPhase::began, {20, 20}, 0}));
    EXPECT_EQ(button.titleLabel()->textColor().name(), "gray") << "the finger is on it";
    button.touchMoved({TouchPhase::moved, {400, 400}, 0});
    EXPECT_EQ(button.titleLabel()->textColor().name(), "white") << "the finger strayed off";
    button.touchMoved({TouchPhase::moved, {20, 20}, 0});
    button.touchEnded({TouchPhase::ended, {20, 20}, 0});
    // Lifting inside ends the touch and the normal colour returns.
    EXPECT_EQ(button.titleLabel()->textColor().name(), "white");
}

TEST_F(ViewsTest, ActivityIndicatorHidesWhenStopped) {
    ActivityIndicator spinner(ActivityIndicatorStyle::white);
    // Stopped from the start, the spinner is hidden until it animates.
    EXPECT_TRUE(spinner.isHidden());
    spinner.startAnimating();
    EXPECT_FALSE(spinner.isHidden());
    EXPECT_TRUE(spinner.isAnimating());
    spinner.stopAnimating();
    EXPECT_TRUE(spinner.isHidden());
    // The white style also sets the spinner's colour to white.
    EXPECT_EQ(spinner.color().name(), "white");
}

TEST_F(ViewsTest, LabelsMeasureTheirText) {
    Label label;
    label.setText("Earthquake");
    label.setFont(graphics::Font::systemFont(17));
    const graphics::Size one = label.intrinsicContentSize();
    EXPECT_GT(one.width, 40);
    // Zero lines lets the label wrap without limit, so four words in 100 points need more than two
    // lines.
    label.setNumberOfLines(0);
    label.setText("Earthquake Earthquake Earthquake Earthquake");
    const graphics::Size wrapped = label.sizeThatFits({100, 1000});
    EXPECT_LE(wrapped.width, 100);
    EXPECT_GT(wrapped.height, one.height * 2);
    graphics::AttributedString rich("M ");
    graphics::TextAttributes bold;
    bold.font = graphics::Font::boldSystemFont(17);
    rich.append("4.5", bold);
    label.setAttributedText(rich);
    // text() joins the runs of the attributed string: "M " and the bold "4.5".
    EXPECT_EQ(label.text(), "M 4.5");
}

}  // namespace
}  // namespace platform::ui
