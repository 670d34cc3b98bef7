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
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

/// A name in the folder that no file has yet: "Shared 2026-12-13 09-41-00", then " 2", ...
fs::path freshPath(const fs::path& folder, const std::string& stem, const std::string& extension) {
    fs::path path = folder / (stem + extension);
    for (int n = 2; fs::exists(path); ++n) {
        path = folder / (stem + " " + std::to_string(n) + extension);
    }
    return path;
}

std::optional<core::Error> saveToFiles(const ActivityPerformed& performed) {
    const fs::path folder = core::documentsDirectory();
    std::error_code error;
    fs::create_directories(folder, error);
    const std::string stem =
        "Shared " + core::formatMachineDate(core::now(), "yyyy-MM-dd HH-mm-ss", "UTC");
    const std::string text = shareText(performed.items);
    bool saved = false;
    if (!text.empty()) {
        if (!core::writeFileAtomically(freshPath(folder, stem, ".txt").string(), text + "\n")) {
            return failure(2, "The text could not be saved.");
        }
        saved = true;
    }
    for (const auto& item : performed.items) {
        if (const auto* image = std::get_if<graphics::Image>(&item)) {
            if (!image->writePNG(freshPath(folder, stem, ".png"))) {
                return failure(2, "The image could not be saved.");
            }
            saved = true;
        }
    }
    return saved ? std::nullopt : std::optional(failure(1, "Nothing to save."));
}

std::optional<core::Error> openFirstAddress(const ActivityPerformed& performed) {
    for (const auto& item : performed.items) {
        if (const auto* url = std::get_if<core::URL>(&item)) {
            return DesktopOpener::shared().open(url->absoluteString())
                       ? std::nullopt
                       : std::optional(failure(3, "No application could open the link."));
        }
    }
    return failure(1, "Nothing to open.");
}

std::optional<core::Error> mail(const ActivityPerformed& performed) {
    std::string address = "mailto:?";
    if (!performed.subject.empty()) {
        address += "subject=" + mailtoEncoded(performed.subject) + "&";
    }
    address += "body=" + mailtoEncoded(shareText(performed.items));
    return DesktopOpener::shared().open(address)
               ? std::nullopt
               : std::optional(failure(3, "No mail application could be opened."));
}

}  // namespace

std::vector<ShareActivity> shareActivities(const std::vector<std::string>& excluded,
                                           bool hasAddress) {
    std::vector<ShareActivity> offered;
    for (const auto& activity : {ShareActivity{activity_type::copyToPasteboard, "Copy"},
                                 ShareActivity{activity_type::saveToFile, "Save to Files"},
                                 ShareActivity{activity_type::openWithDesktop, "Open"},
                                 ShareActivity{activity_type::mail, "Mail"}}) {
        if (activity.type == activity_type::openWithDesktop && !hasAddress) {
            continue;
        }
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

std::optional<core::Error> performShareActivity(const ActivityPerformed& performed) {
    const auto& type = performed.activityType;
    if (type == activity_type::copyToPasteboard) {
        const std::string text = shareText(performed.items);
        if (text.empty()) {
            return failure(1, "Nothing to copy.");
        }
        return Clipboard::shared().setText(text)
                   ? std::nullopt
                   : std::optional(failure(4, "The clipboard refused the text."));
    }
    if (type == activity_type::saveToFile) {
        return saveToFiles(performed);
    }
    if (type == activity_type::openWithDesktop) {
        return openFirstAddress(performed);
    }
    if (type == activity_type::mail) {
        return mail(performed);
    }
    return failure(5, "This activity is not available.");
}

}  // namespace platform::ui
