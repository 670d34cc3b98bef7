#pragma once

#include <string>

namespace riri::host {

/// The application running on an inbox: while it runs it holds an advisory lock on
/// "<inbox>/.running", which the system drops when the process ends, also on a crash. A
/// desktop action started meanwhile finds the lock taken and hands its quick action to that
/// application through the inbox rather than starting a second one.
class RunningInstance {
  public:
    enum class Claim {
        /// This process runs the application on the inbox.
        ours,
        /// Another process does.
        elsewhere,
        /// The lock could not be taken (no inbox folder): nobody can be told apart.
        unavailable
    };

    /// Tries to take the lock of the inbox folder, which must exist; held for the object's
    /// life.
    explicit RunningInstance(const std::string& inboxFolder);
    ~RunningInstance();
    RunningInstance(const RunningInstance&) = delete;
    RunningInstance& operator=(const RunningInstance&) = delete;

    Claim claim() const { return claim_; }

  private:
    int fd_ = -1;
    Claim claim_ = Claim::unavailable;
};

}  // namespace riri::host
