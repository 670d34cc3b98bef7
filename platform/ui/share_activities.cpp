/*
 * Offers the share activities (Copy, Save to Files, Open, Mail) and carries out the one chosen on
 * a list of items. Strings and URLs are joined into one text by shareText(), which copy, save and
 * mail all use; images only reach the save path. Each activity reports through the `done` callback
 * with an ActivityOutcome that holds an error or the saved paths. Copy and save call `done` before
 * returning, while Open and Mail call it when the desktop opener answers. Error codes: 1 nothing
 * to act on, 2 a write failed, 3 the opener failed, 4 the clipboard refused, 5 unknown activity.
 */
#include "platform/ui/share_activities.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/core/atomic_file.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/date_formatting.hpp"
#include "platform/core/paths.hpp"
#include "platform/ui/clipboard.hpp"
#include "platform/ui/desktop_opener.hpp"

namespace platform::ui {

namespace fs = std::filesystem;

namespace {

core::Error failure(long code, std::string text) {
    return core::Error{kShareErrorDomain, code, std::move(text), {}};
}

/// Every byte but the unreserved ones escaped, so a text cannot end the field it is in.
std::string mailtoEncoded(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (const char byte : text) {
        const auto c = static_cast<unsigned char>(byte);
        if (std::isalnum(c) != 0 || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // High nibble, then low nibble, so "a b" becomes "a%20b".
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

/// A name in the folder that no file has yet: "Shared 2026-12-13 09-41-00", then " 2", ...
fs::path freshPath(const fs::path& folder, const std::string& stem, const std::string& extension) {
    fs::path path = folder / (stem + extension);
    // Counting starts at 2, so the second file with a stem "X" is "X 2.txt".
    for (int n = 2; fs::exists(path); ++n) {
        path = folder / (stem + " " + std::to_string(n) + extension);
    }
    return path;
}

ActivityOutcome failed(long code, std::string text) {
    return ActivityOutcome{failure(code, std::move(text)), {}};
}

ActivityOutcome saveToFiles(const ActivityPerformed& performed) {
    const fs::path folder = core::documentsDirectory();
    // The timestamp is in UTC, so the name does not depend on the local time zone.
    const std::string stem =
        "Shared " + core::formatMachineDate(core::now(), "yyyy-MM-dd HH-mm-ss", "UTC");
    const std::string text = shareText(performed.items);
    ActivityOutcome outcome;
    if (!text.empty()) {
        // One text file holds all strings and URLs, one per line.
        const fs::path path = freshPath(folder, stem, ".txt");
        if (!core::writeFileAtomically(path.string(), text + "\n")) {
            return failed(2, "The text could not be saved.");
        }
        outcome.saved.push_back(path);
    }
    for (const auto& item : performed.items) {
        if (const auto* image = std::get_if<graphics::Image>(&item)) {
            // All images share the stem, so freshPath numbers them: "stem.png", "stem 2.png", and
            // so on.
            const fs::path path = freshPath(folder, stem, ".png");
            if (!image->writePNG(path)) {
                // Stops at the first failure. Files already written stay on disk, but the outcome
                // carries no paths.
                return failed(2, "The image could not be saved.");
            }
            outcome.saved.push_back(path);
        }
    }
    return outcome.saved.empty() ? failed(1, "Nothing to save.") : outcome;
}

/// Hands the address over; `done` hears how the opener ended.
void handOver(const std::string& address, std::string failureText,
              const std::function<void(ActivityOutcome)>& done) {
    // `done` is copied into the callback so it stays valid after the caller returns.
    DesktopOpener::shared().open(address,
                                 [done, failureText = std::move(failureText)](bool opened) {
                                     done(opened ? ActivityOutcome{} : failed(3, failureText));
                                 });
}

void openFirstAddress(const ActivityPerformed& performed,
                      const std::function<void(ActivityOutcome)>& done) {
    for (const auto& item : performed.items) {
        // Only the first URL is opened; later ones are ignored.
        if (const auto* url = std::get_if<core::URL>(&item)) {
            handOver(url->absoluteString(), "No application could open the link.", done);
            return;
        }
    }
    done(failed(1, "Nothing to open."));
}

void mail(const ActivityPerformed& performed, const std::function<void(ActivityOutcome)>& done) {
    std::string address = "mailto:?";
    // The subject is added only if given, but the body is always present, even when empty.
    if (!performed.subject.empty()) {
        address += "subject=" + mailtoEncoded(performed.subject) + "&";
    }
    address += "body=" + mailtoEncoded(shareText(performed.items));
    handOver(address, "No mail application could be opened.", done);
}

}  // namespace

std::vector<ShareActivity> shareActivities(const std::vector<std::string>& excluded,
                                           bool hasAddress) {
    std::vector<ShareActivity> offered;
    for (const auto& activity : {ShareActivity{activity_type::copyToPasteboard, "Copy"},
                                 ShareActivity{activity_type::saveToFile, "Save to Files"},
                                 ShareActivity{activity_type::openWithDesktop, "Open"},
                                 ShareActivity{activity_type::mail, "Mail"}}) {
        // Open is offered only when there is an address to open.
        if (activity.type == activity_type::openWithDesktop && !hasAddress) {
            continue;
        }
        // Matches on the activity type, not on its title; the order shown is kept.
        if (std::find(excluded.begin(), excluded.end(), activity.type) == excluded.end()) {
            offered.push_back(activity);
        }
    }
    return offered;
}

std::string shareText(const std::vector<ActivityItemValue>& items) {
    std::string text;
    for (const auto& item : items) {
        std::string line;
        if (const auto* string = std::get_if<std::string>(&item)) {
            line = *string;
        } else if (const auto* url = std::get_if<core::URL>(&item)) {
            line = url->absoluteString();
        }
        // Images, and strings or URLs that come out empty, add no line or blank line.
        if (line.empty()) {
            continue;
        }
        if (!text.empty()) {
            text += "\n";
        }
        text += line;
    }
    return text;
}

void performShareActivity(const ActivityPerformed& performed,
                          const std::function<void(ActivityOutcome)>& done) {
    const auto& type = performed.activityType;
    if (type == activity_type::copyToPasteboard) {
        const std::string text = shareText(performed.items);
        if (text.empty()) {
            done(failed(1, "Nothing to copy."));
        } else if (!Clipboard::shared().setText(text)) {
            done(failed(4, "The clipboard refused the text."));
        } else {
            done({});
        }
    } else if (type == activity_type::saveToFile) {
        done(saveToFiles(performed));
    } else if (type == activity_type::openWithDesktop) {
        openFirstAddress(performed, done);
    } else if (type == activity_type::mail) {
        mail(performed, done);
    } else {
        done(failed(5, "This activity is not available."));
    }
}

std::string savedFilesNotice(const std::vector<std::filesystem::path>& saved) {
    if (saved.empty()) {
        // The folder is taken from the first path alone, since saveToFiles writes everything to
        // one folder.
        return {};
    }
    std::string notice = "Saved to " + saved.front().parent_path().string() + ":";
    for (const auto& path : saved) {
        notice += "\n" + path.filename().string();
    }
    return notice;
}

}  // namespace platform::ui
