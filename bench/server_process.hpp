#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>

namespace riri::bench {

/// A loopback server in a child process that ends with this object, so that what the server
/// holds never counts in the measured process's memory.
class ServerProcess {
  public:
    /// Told the server's port once it listens; it keeps serving until the process ends.
    using Ready = std::function<void(int port)>;

    /// `serve` runs in the child: it starts its server and calls `ready` with the port while
    /// the server is in its scope; `ready` never returns.
    explicit ServerProcess(const std::function<void(const Ready& ready)>& serve) {
        int portPipe[2];
        if (::pipe(portPipe) != 0) {
            std::exit(1);
        }
        child_ = ::fork();
        if (child_ == 0) {
            ::close(portPipe[0]);
            serve([&](int port) {
                (void)!::write(portPipe[1], &port, sizeof port);
                ::close(portPipe[1]);
                ::pause();
                ::_exit(0);
            });
            ::_exit(1);
        }
        ::close(portPipe[1]);
        if (::read(portPipe[0], &port_, sizeof port_) != sizeof port_) {
            std::exit(1);
        }
        ::close(portPipe[0]);
    }
    ~ServerProcess() {
        ::kill(child_, SIGTERM);
        ::waitpid(child_, nullptr, 0);
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    std::string root() const { return "http://127.0.0.1:" + std::to_string(port_); }

  private:
    pid_t child_ = -1;
    int port_ = 0;
};

}  // namespace riri::bench
