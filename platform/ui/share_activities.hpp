#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/error.hpp"
#include "platform/ui/activity_view_controller.hpp"

namespace platform::ui {

/// An activity that this system really performs with a share sheet's items.
struct ShareActivity {
    std::string type;
    std::string title;
};

/// The activities a sheet offers, in order: copy, save to a file, open (only when an item is
/// an address), mail; less the excluded types.
std::vector<ShareActivity> shareActivities(const std::vector<std::string>& excluded,
                                           bool hasAddress);

/// How an activity ended: what went wrong, if anything, and the files a save wrote.
struct ActivityOutcome {
    std::optional<core::Error> error;
    std::vector<std::filesystem::path> saved;
};

/// Carries out the activity with the items it received; `done` hears how it ended: at once
/// for copy and save, on a later main-queue turn, once the desktop's opener ended, for open
/// and mail.
/// - copy: the texts and addresses, a line each, to the clipboard;
/// - save: the texts and addresses to a ".txt" file, each image to a ".png" file, in the
///   user's documents folder, never over an existing file;
/// - open: the first address, handed to the desktop's opener;
/// - mail: a "mailto:" address with the subject and the texts and addresses as the body,
///   handed to the desktop's opener.
void performShareActivity(const ActivityPerformed& performed,
                          const std::function<void(ActivityOutcome)>& done);

/// What a person is told of a save: the folder, then the name of each file written on a line
/// of its own.
std::string savedFilesNotice(const std::vector<std::filesystem::path>& saved);

/// The texts and addresses of the items, a line each.
std::string shareText(const std::vector<ActivityItemValue>& items);

/// The error domain of the share activities.
inline constexpr const char* kShareErrorDomain = "platform.share";

}  // namespace platform::ui
