/*
 * Tests HostAndPort::parse, which accepts a host name, an IPv4 address or an IPv6 address with an
 * optional port from 1 to 65535 and rebuilds it through authority(). Also tests isLoopback, which
 * tells whether an address is this machine.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/core/host_and_port.hpp"
#include "platform/core/redirect_policy.hpp"

namespace platform::core {
namespace {

TEST(HostAndPort, ReadsPlainHostsAndPortsAndRefusesEverythingElse) {
    struct Case {
        const char* text;
        std::optional<std::string> authority;  // none: refused
    };
    const Case cases[] = {
        {"example.org", "example.org"},
        {"cdn-2.example.org:8443", "cdn-2.example.org:8443"},
        {"127.0.0.1:8642", "127.0.0.1:8642"},
        {"localhost:1", "localhost:1"},
        {"host:65535", "host:65535"},
        {"[::1]:8642", "[::1]:8642"},
        {"[2001:db8::7]", "[2001:db8::7]"},
        {"2001:db8::7", "[2001:db8::7]"},  // bare IPv6: bracketed for a URL
        {"", std::nullopt},
        {"host:0", std::nullopt},
        {"host:65536", std::nullopt},
        {"host:99999", std::nullopt},
        {"host:", std::nullopt},
        {"host:80a", std::nullopt},
        {"host:+80", std::nullopt},
        {":8080", std::nullopt},
        {".example.org", std::nullopt},
        {"-example.org", std::nullopt},
        {"https://example.org", std::nullopt},
        {"example.org/path", std::nullopt},
        {"user@example.org", std::nullopt},
        {" example.org", std::nullopt},
        {"exa mple.org", std::nullopt},
        {"ex\xc3\xa4mple.org", std::nullopt},
        {"[::1", std::nullopt},
        {"[::1]x", std::nullopt},
        {"[::1]:0", std::nullopt},
        {"[example.org]:80", std::nullopt},
        {"1:2:3", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto parsed = HostAndPort::parse(c.text);
        // A refused text must give nullopt, and an accepted one exactly the listed authority, so a
        // bare IPv6 address such as 2001:db8::7 must come back bracketed.
        EXPECT_EQ(parsed ? std::optional(parsed->authority()) : std::nullopt, c.authority)
            << '"' << c.text << '"';
    }
}

TEST(HostAndPort, LoopbackIsThisMachineInEverySpelling) {
    for (const char* text : {"localhost", "LocalHost:80", "127.0.0.1", "127.255.0.9:8642", "[::1]",
                             "[0:0:0:0:0:0:0:1]:80", "::0001"}) {
        // Every text here must parse, since the result is dereferenced unchecked.
        EXPECT_TRUE(HostAndPort::parse(text)->isLoopback()) << text;
    }
    for (const char* text :
         {"128.0.0.1", "localhost.example.org", "[::2]", "127.example.org", "0.0.0.0", "[::]"}) {
        EXPECT_FALSE(HostAndPort::parse(text)->isLoopback()) << text;
    }
}

}  // namespace
}  // namespace platform::core
