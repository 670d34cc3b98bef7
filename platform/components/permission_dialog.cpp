/*
 * Builds the permission dialog: a dimmed full-screen root holding a scrolling card with title,
 * header, one PermissionRowView per permission, and footer. The setters store texts in fields, and
 * applyTexts copies them into the labels. reloadRows sets each row's state from SystemPermissions,
 * then lets the data source override its texts. Both do nothing until loadView has made the card.
 * A tap on an allow button goes through allowTapped, which either shows the denied alert or asks
 * the system; on the answer it reloads the rows and tells the delegate. layoutContainedViews
 * stacks the parts top to bottom and fits the card inside the safe area.
 */
#include "platform/components/permission_dialog.hpp"

#include <algorithm>
#include <cmath>

#include "platform/components/system_permissions.hpp"
#include "platform/ui/alert_controller.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/view_description.hpp"

namespace platform::components {

namespace {

// kRowHeight is a minimum row height. kAllowButtonWidth is reserved at a row's right edge, with an
// 8-point gap, both in layoutSubviews and in rowHeight.
constexpr double kCardMaxWidth = 380;
constexpr double kCardMargin = 16;
constexpr double kRowHeight = 84;
constexpr double kAllowButtonWidth = 92;

std::string defaultTitle(Permission permission) {
    switch (permission) {
        case Permission::location:
            return "Location";
        case Permission::notifications:
            return "Notifications";
        case Permission::criticalAlerts:
            return "Critical Alerts";
        case Permission::camera:
            return "Camera";
    }
    // Reached only for a value outside the listed enumerators, which gets an empty title.
    return {};
}

std::shared_ptr<ui::Label> wrappingLabel(const graphics::Font& font) {
    auto label = std::make_shared<ui::Label>();
    label->setFont(font);
    // Zero lines with word wrapping lets the label take as many lines as its text needs;
    // labelHeight measures that.
    label->setNumberOfLines(0);
    label->setLineBreakMode(graphics::LineBreakMode::byWordWrapping);
    return label;
}

double labelHeight(const ui::Label& label, double width) {
    // A label without text takes no height, so an empty header or footer leaves only the gaps
    // around it.
    if (!label.text() || label.text()->empty()) {
        return 0;
    }
    // A height of 10000 stands for unbounded; ceil rounds up so the last line is not clipped.
    return std::ceil(label.sizeThatFits({width, 10000}).height);
}

/// What a row of that width needs: its title, then its description under it.
double rowHeight(const PermissionRowView& row, double width) {
    const double textWidth = std::max(0.0, width - kAllowButtonWidth - 8);
    // 38 is where layoutSubviews puts the description, and 8 is a bottom gap. With 32 points of
    // description the row needs 78, which layoutContainedViews raises to kRowHeight, 84.
    return 38 + labelHeight(*row.descriptionLabel(), textWidth) + 8;
}

}  // namespace

// Rows -------------------------------------------------------------------------------------

PermissionRowView::PermissionRowView(Permission permission)
    : permission_(permission),
      titleLabel_(std::make_shared<ui::Label>()),
      descriptionLabel_(wrappingLabel(graphics::Font::systemFont(13))),
      allowButton_(std::make_shared<ui::Button>(ui::ButtonType::custom)) {
    titleLabel_->setFont(graphics::Font::systemFont(17, graphics::FontWeight::semibold));
    descriptionLabel_->setTextColor(graphics::Color::secondaryLabel());
    allowButton_->layer().cornerRadius = 15;
    allowButton_->layer().borderWidth = 1;
    allowButton_->setOwnerDrawsSelection(true);  // setAllowed fills it
    allowButton_->titleLabel()->setFont(
        graphics::Font::systemFont(15, graphics::FontWeight::semibold));
    addSubview(titleLabel_);
    addSubview(descriptionLabel_);
    addSubview(allowButton_);
    // Starts outlined; reloadRows puts the real state once the dialog loads.
    setAllowed(false);
}

void PermissionRowView::setAllowed(bool allowed) {
    allowed_ = allowed;
    allowButton_->setSelected(allowed);
    // Allowed: filled with the tint, white title. Not allowed: clear fill, tint title. The border
    // is the tint either way.
    const graphics::Color tint = tintColor();
    allowButton_->layer().borderColor = tint;
    allowButton_->setBackgroundColor(
        allowed ? std::optional<graphics::Color>(tint)
                : std::optional<graphics::Color>(graphics::Color::clear()));
    allowButton_->setTitleColor(allowed ? graphics::Color::white() : tint);
}

void PermissionRowView::layoutSubviews() {
    const graphics::Rect b = bounds();
    // 30 high with the 15-point corner radius makes the button a pill, 12 points from the top.
    allowButton_->setFrame(graphics::Rect(b.maxX() - kAllowButtonWidth, 12, kAllowButtonWidth, 30));
    const double textWidth = std::max(0.0, b.width() - kAllowButtonWidth - 8);
    titleLabel_->setFrame(graphics::Rect(0, 12, textWidth, 22));
    // The title spans 12 to 34, so the description begins 4 points below it.
    descriptionLabel_->setFrame(graphics::Rect(0, 38, textWidth, std::max(0.0, b.height() - 42)));
}

void PermissionRowView::describe(ui::ViewDescription& out) const {
    View::describe(out);
    out.set("permission", permissionName(permission_));
    out.set("allowed", allowed_);
}

// Dialog -----------------------------------------------------------------------------------

std::shared_ptr<PermissionDialogController> PermissionDialogController::make(
    std::vector<Permission> permissions) {
    // Returns a shared_ptr because loadView and presentOver rely on weak_from_this and
    // shared_from_this.
    return std::make_shared<PermissionDialogController>(std::move(permissions));
}

PermissionDialogController::PermissionDialogController(std::vector<Permission> permissions)
    : permissions_(std::move(permissions)) {
    // overFullScreen leaves the presenter's view beneath, so the 40% black root dims it rather
    // than replacing it.
    setModalPresentationStyle(ui::ModalPresentationStyle::overFullScreen);
    setModalTransitionStyle(ui::ModalTransitionStyle::crossDissolve);
}

void PermissionDialogController::setTitleText(std::string text) {
    titleText_ = std::move(text);
    // Safe before loading: applyTexts returns early without a card, and loadView calls it again.
    applyTexts();
}

void PermissionDialogController::setHeaderText(std::string text) {
    headerText_ = std::move(text);
    applyTexts();
}

void PermissionDialogController::setFooterText(std::string text) {
    footerText_ = std::move(text);
    applyTexts();
}

void PermissionDialogController::setTextStyle(std::optional<graphics::Color> color,
                                              std::optional<graphics::Font> font) {
    textColor_ = std::move(color);
    textFont_ = std::move(font);
    applyTexts();
}

void PermissionDialogController::setDataSource(std::weak_ptr<PermissionDialogDataSource> source) {
    dataSource_ = std::move(source);
    // Before loading, loadView will reload the rows itself.
    if (isViewLoaded()) {
        reloadRows();
    }
}

void PermissionDialogController::loadView() {
    // The handlers capture a weak pointer, so buttons owned by the view do not keep their
    // controller alive.
    std::weak_ptr<ViewController> weak = weak_from_this();
    auto root = std::make_shared<ui::View>();
    root->setBackgroundColor(graphics::Color(0, 0, 0, 0.4));

    card_ = std::make_shared<ui::ScrollView>();
    card_->setBackgroundColor(graphics::Color::systemBackground());
    card_->layer().cornerRadius = 16;
    // On a short screen (a phone on its side) the card scrolls rather than spill its footer.
    card_->setClipsToBounds(true);
    root->addSubview(card_);

    titleLabel_ = wrappingLabel(graphics::Font::boldSystemFont(28));
    headerLabel_ = wrappingLabel(graphics::Font::systemFont(15, graphics::FontWeight::semibold));
    footerLabel_ = wrappingLabel(graphics::Font::systemFont(13));
    footerLabel_->setTextColor(graphics::Color::secondaryLabel());
    for (const auto& label : {titleLabel_, headerLabel_, footerLabel_}) {
        label->setTextAlignment(graphics::TextAlignment::center);
        card_->addSubview(label);
    }

    closeButton_ = std::make_shared<ui::Button>(ui::ButtonType::close);
    closeButton_->setTitle("\u00D7");
    closeButton_->setAccessibilityLabel("Close");
    closeButton_->addTarget(
        weak,
        [weak](ui::Control&) {
            if (auto self = std::static_pointer_cast<PermissionDialogController>(weak.lock())) {
                self->hide();
            }
        },
        ui::controlEventTouchUpInside);
    card_->addSubview(closeButton_);

    // Rows are made once, in the order of permissions_. A duplicate permission gives two rows, and
    // row() returns the first.
    for (Permission permission : permissions_) {
        auto row = std::make_shared<PermissionRowView>(permission);
        row->allowButton()->addTarget(
            weak,
            [weak, permission](ui::Control&) {
                if (auto self = std::static_pointer_cast<PermissionDialogController>(weak.lock())) {
                    self->allowTapped(permission);
                }
            },
            ui::controlEventTouchUpInside);
        card_->addSubview(row);
        rows_.push_back(row);
    }
    // Used as the root's size when there is no presenter whose view is loaded.
    graphics::Rect frame = graphics::Rect(0, 0, 390, 844);
    if (auto host = presentingViewController(); host && host->isViewLoaded()) {
        frame = host->viewIfLoaded()->bounds();
    }
    root->setFrame(frame);
    setView(root);
    // Both need card_ and the rows, so they run only after those exist.
    applyTexts();
    reloadRows();
}

void PermissionDialogController::viewWillAppear(bool) {
    // Refreshed on every appearance, so a permission changed in system settings in the meantime
    // shows its current state.
    reloadRows();
}

void PermissionDialogController::viewDidDisappear(bool) {
    // Only a disappearance that is this dialog's own dismissal reaches didHide, whether it came
    // from the close button, hide or another caller.
    if (isBeingDismissed()) {
        if (auto d = delegate()) {
            d->didHide();
        }
    }
}

void PermissionDialogController::presentOver(const std::shared_ptr<ui::ViewController>& on) {
    if (!on) {
        return;
    }
    // Taken as strong pointers before presenting, so objects that only this dialog points to
    // survive until they are kept.
    auto source = dataSource();
    auto delegate = this->delegate();
    on->present(shared_from_this(), true);
    keepWhilePresented(std::move(source));  // nothing is kept when it was refused
    keepWhilePresented(std::move(delegate));
}

void PermissionDialogController::hide() {
    dismiss(true);
}

std::shared_ptr<PermissionRowView> PermissionDialogController::row(Permission permission) {
    // Every accessor below loads the view first, so it returns the live subview even before the
    // dialog is shown.
    loadViewIfNeeded();
    for (const auto& r : rows_) {
        if (r->permission() == permission) {
            return r;
        }
    }
    // nullptr when the permission was not given to the constructor.
    return nullptr;
}

std::vector<std::shared_ptr<PermissionRowView>> PermissionDialogController::rows() {
    loadViewIfNeeded();
    return rows_;
}

std::shared_ptr<ui::Label> PermissionDialogController::titleLabel() {
    loadViewIfNeeded();
    return titleLabel_;
}

std::shared_ptr<ui::Label> PermissionDialogController::headerLabel() {
    loadViewIfNeeded();
    return headerLabel_;
}

std::shared_ptr<ui::Label> PermissionDialogController::footerLabel() {
    loadViewIfNeeded();
    return footerLabel_;
}

std::shared_ptr<ui::Button> PermissionDialogController::closeButton() {
    loadViewIfNeeded();
    return closeButton_;
}

std::shared_ptr<ui::View> PermissionDialogController::cardView() {
    loadViewIfNeeded();
    return card_;
}

void PermissionDialogController::applyTexts() {
    // Before loadView only the stored fields change.
    if (!card_) {
        return;
    }
    titleLabel_->setText(titleText_);
    // A hidden title takes neither height nor gap in layout. The header and footer measure zero
    // when empty.
    titleLabel_->setHidden(titleText_.empty());
    headerLabel_->setText(headerText_);
    footerLabel_->setText(footerText_);
    // With no colour set, the title, header and row titles use label, and the footer keeps
    // secondaryLabel. The font applies to the header only.
    const graphics::Color color = textColor_.value_or(graphics::Color::label());
    titleLabel_->setTextColor(color);
    headerLabel_->setTextColor(color);
    footerLabel_->setTextColor(textColor_.value_or(graphics::Color::secondaryLabel()));
    headerLabel_->setFont(
        textFont_.value_or(graphics::Font::systemFont(15, graphics::FontWeight::semibold)));
    for (const auto& r : rows_) {
        r->titleLabel()->setTextColor(color);
    }
    if (auto root = viewIfLoaded()) {
        root->setNeedsLayout();
    }
}

void PermissionDialogController::reloadRows() {
    if (!card_) {
        return;
    }
    auto source = dataSource();
    const auto& system = SystemPermissions::shared();
    for (const auto& r : rows_) {
        // Defaults are put first (system state, default title, no description, Allow or Allowed).
        // The data source configures afterwards, so what it sets wins and what it leaves stays
        // default.
        const bool allowed = system.isAuthorized(r->permission());
        r->setAllowed(allowed);
        r->titleLabel()->setText(defaultTitle(r->permission()));
        r->descriptionLabel()->setText(std::nullopt);
        r->allowButton()->setTitle(allowed ? "Allowed" : "Allow");
        if (source) {
            source->configure(*r->titleLabel(), *r->descriptionLabel(), *r->allowButton(),
                              r->permission());
        }
    }
    if (auto root = viewIfLoaded()) {
        root->setNeedsLayout();
    }
}

void PermissionDialogController::layoutContainedViews() {
    auto root = viewIfLoaded();
    if (!root || !card_) {
        return;
    }
    // The card stands inside the safe area (clear of a turned phone's sensor housing and of
    // the home indicator) and scrolls what does not fit there.
    const graphics::Rect b = root->bounds().inset(root->safeAreaInsets());
    // Up to 380 wide, otherwise the safe width less 16 each side. A safe width of 360 gives a card
    // 328 wide, with 296 inside.
    const double width = std::min(kCardMaxWidth, std::max(0.0, b.width() - 2 * kCardMargin));
    const double inner = std::max(0.0, width - 2 * kCardMargin);
    // Starts 44 down, below the close button, which spans 8 to 44.
    double y = kCardMargin + 28;
    closeButton_->setFrame(graphics::Rect(width - 44, 8, 36, 36));
    const double titleHeight = titleLabel_->isHidden() ? 0 : labelHeight(*titleLabel_, inner);
    titleLabel_->setFrame(graphics::Rect(kCardMargin, y, inner, titleHeight));
    y += titleHeight > 0 ? titleHeight + 8 : 0;
    const double headerHeight = labelHeight(*headerLabel_, inner);
    headerLabel_->setFrame(graphics::Rect(kCardMargin, y, inner, headerHeight));
    y += headerHeight + 12;
    for (const auto& r : rows_) {
        // A row grows with its description, whose text differs by permission.
        const double height = std::max(kRowHeight, rowHeight(*r, inner));
        r->setFrame(graphics::Rect(kCardMargin, y, inner, height));
        y += height;
    }
    y += 8;
    const double footerHeight = labelHeight(*footerLabel_, inner);
    footerLabel_->setFrame(graphics::Rect(kCardMargin, y, inner, footerHeight));
    y += footerHeight + kCardMargin;
    // The card takes its content's height, capped at the safe height less margins; the rest
    // scrolls. Content ending at 900 on a 700 safe height gives a 668-high card.
    const double height = std::max(0.0, std::min(y, b.height() - 2 * kCardMargin));
    card_->setFrame(graphics::Rect(b.midX() - width / 2, b.midY() - height / 2, width, height));
    card_->setContentSize({width, y});
    // Keeps the scroll offset in range when the content has shrunk.
    card_->setContentOffset(card_->clampedOffset(card_->contentOffset()));
}

void PermissionDialogController::allowTapped(Permission permission) {
    auto& system = SystemPermissions::shared();
    const PermissionStatus status = system.status(permission);
    // A tap on an authorized permission does nothing.
    if (status == PermissionStatus::authorized) {
        return;
    }
    // The option concerns location only; once set, a location that is not authorized always goes
    // to the denied alert.
    const bool settled = permission == Permission::location && locationAnswered_;
    if (status == PermissionStatus::denied || settled) {
        showDeniedAlert(permission);
        return;
    }
    std::weak_ptr<ViewController> weak = weak_from_this();
    // The callback's flag is ignored; the system's status is read again once the request ends.
    auto done = [weak, permission](bool) {
        if (auto self = std::static_pointer_cast<PermissionDialogController>(weak.lock())) {
            self->answered(permission, SystemPermissions::shared().isAuthorized(permission));
        }
    };
    switch (permission) {
        case Permission::notifications:
        case Permission::criticalAlerts: {
            unsigned options =
                notificationOptionBadge | notificationOptionSound | notificationOptionAlert;
            // Critical alerts ask the notification question with the critical-alert option added.
            if (permission == Permission::criticalAlerts) {
                options |= notificationOptionCriticalAlert;
            }
            system.requestNotificationAuthorization(
                options,
                [done](bool granted, const std::optional<core::Error>&) { done(granted); });
            break;
        }
        case Permission::location:
        case Permission::camera:
            system.request(permission, done);
            break;
    }
}

void PermissionDialogController::answered(Permission permission, bool granted) {
    reloadRows();
    if (auto d = delegate()) {
        if (granted) {
            d->didAllow(permission);
        } else {
            d->didDeny(permission);
        }
    }
}

void PermissionDialogController::showDeniedAlert(Permission permission) {
    auto source = dataSource();
    // With no data source, or no texts from it, a tap on a denied permission shows nothing.
    if (!source) {
        return;
    }
    auto texts = source->deniedAlertTexts(permission);
    if (!texts) {
        return;
    }
    auto alert =
        ui::AlertController::make(texts->title, texts->message, ui::AlertControllerStyle::alert);
    alert->addAction(ui::AlertAction::make(
        texts->settingsTitle, ui::AlertActionStyle::defaultStyle, [](ui::AlertAction&) {
            ui::Application::shared().openURL(ui::Application::openSettingsURLString());
        }));
    alert->addAction(ui::AlertAction::make(texts->cancelTitle, ui::AlertActionStyle::cancel));
    // Presented by the dialog itself, so the alert stands over the card.
    ViewController::present(alert, true);
}

}  // namespace platform::components
