// The watch link: the context it sends and when.

#include <gtest/gtest.h>

#include "app/watch_session_delegator.hpp"
#include "tests/app/shell_fixture.hpp"

namespace riri::testing {
namespace {

namespace watch = platform::watch;

// Fixture over ShellTest whose session() always returns the process-wide default watch session, so
// the delegator and the assertions read the same paired flags and the same record of sent
// contexts.
class WatchLinkTest : public ShellTest {
  protected:
    watch::WatchSession& session() { return watch::WatchSession::defaultSession(); }
};

TEST_F(WatchLinkTest, UnpairedActivationLeavesTheWatchFlagAndOtherStatesSendNothing) {
    WatchSessionDelegator delegator;  // opens the suite of this test\'s home
    state().setIsWatchUser(true);
    // The session has not been marked paired yet, so this activation must leave the watch-user
    // flag set just above untouched.
    delegator.activationDidComplete(session(), watch::ActivationState::activated, std::nullopt);
    EXPECT_TRUE(state().isWatchUser());

    session().setPaired(true, false);
    // An inactive activation sends nothing even on a paired session; only the activated state
    // below clears the flag and sends.
    delegator.activationDidComplete(session(), watch::ActivationState::inactive, std::nullopt);
    EXPECT_TRUE(session().sentContexts().empty());
    delegator.activationDidComplete(session(), watch::ActivationState::activated, std::nullopt);
    EXPECT_FALSE(state().isWatchUser());
    ASSERT_EQ(session().sentContexts().size(), 1U);
    // A context sent on activation is unforced and carries no force_send key, unlike the one sent
    // in answer to needsContext.
    EXPECT_EQ(session().sentContexts()[0].count("force_send"), 0U);
}

TEST_F(WatchLinkTest, ContextCopiesOnlyStoredKeysAndForcedOnesDiffer) {
    WatchSessionDelegator delegator;  // opens the suite of this test\'s home
    appGroup()->set("State.gps.cc", "IT");
    // context(false) copies only keys the app group actually stores, so a key never set, such as
    // State.units, is left out rather than sent empty.
    const auto context = delegator.context(false);
    EXPECT_EQ(context.at("State.Udid"), platform::core::PlistValue(state().udid));
    EXPECT_EQ(context.at("State.gps.cc"), platform::core::PlistValue("IT"));
    EXPECT_EQ(context.count("State.units"), 0U);
    // Two forced contexts built one after the other hold different force_send values.
    EXPECT_NE(delegator.context(true).at("force_send"), delegator.context(true).at("force_send"));
}

TEST_F(WatchLinkTest, OnlyATrueNeedsContextAsksForAForcedSend) {
    WatchSessionDelegator delegator;  // opens the suite of this test\'s home
    session().setPaired(true, true);
    // Neither false nor the string "true" counts: only a boolean true makes a send, and that send
    // is forced.
    delegator.didReceiveApplicationContext(session(), {{"needsContext", false}});
    delegator.didReceiveApplicationContext(session(), {{"needsContext", "true"}});
    EXPECT_TRUE(session().sentContexts().empty());
    delegator.didReceiveApplicationContext(session(), {{"needsContext", true}});
    ASSERT_EQ(session().sentContexts().size(), 1U);
    EXPECT_EQ(session().sentContexts()[0].count("force_send"), 1U);
}

}  // namespace
}  // namespace riri::testing
