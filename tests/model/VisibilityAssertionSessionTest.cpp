/*
 * Drives the assertion session through a fake world in which the test itself ends activations and
 * fires time-outs. A collapse asks the factory for a handle and activates it; the fake keeps the
 * completion until finish or fireTimeout is called. The tests then read the invalidation counts,
 * the failure count and the waiters' answers in order. Assertions and time-outs are addressed by
 * the order in which they were requested, starting at 0.
 */
#include "model/VisibilityAssertionSession.h"

#include <gtest/gtest.h>

#include <map>

using namespace tovalin;

namespace {

/// Records what the session does with each assertion; the test decides when activations end.
struct World {
    // Shared between the world and the fake handle, so a test can still read the counts, and play
    // the completion, after the session has dropped the handle.
    struct Assertion {
        std::vector<std::string> ids;
        std::function<void(bool)> completion;
        // Counts explicit invalidations and the handle's destruction alike, so one ended assertion
        // may count twice. Tests therefore ask for more than 0, not for exactly 1.
        int invalidations = 0;
        bool destroyed = false;
    };
    std::vector<std::shared_ptr<Assertion>> made;
    std::vector<std::function<void()>> timeouts; // index = request order; cleared when cancelled
    int failures = 0;
    bool makeFails = false;
};

class FakeHandle final : public VisibilityAssertionHandle {
public:
    explicit FakeHandle(std::shared_ptr<World::Assertion> record)
        : m_record(std::move(record))
    {
    }
    // Destruction counts as an invalidation too: an assertion may end either by a call or by its
    // handle going away.
    ~FakeHandle() override
    {
        ++m_record->invalidations;
        m_record->destroyed = true;
    }
    // Stores the completion without calling it, so a request stays pending until the test finishes
    // it.
    void activate(std::function<void(bool)> completion) override { m_record->completion = std::move(completion); }
    void invalidate() override { ++m_record->invalidations; }

private:
    std::shared_ptr<World::Assertion> m_record;
};

class Session : public ::testing::Test {
protected:
    // The session gets its three outside effects as callbacks: making a handle, where null means
    // failure; starting a time-out, which returns the function that cancels it; and reporting a
    // failure.
    std::shared_ptr<VisibilityAssertionSession> session = VisibilityAssertionSession::create(
        [this](const std::vector<std::string>& ids) -> std::shared_ptr<VisibilityAssertionHandle> {
            if (world.makeFails)
                return nullptr;
            auto record = std::make_shared<World::Assertion>();
            record->ids = ids;
            world.made.push_back(record);
            return std::make_shared<FakeHandle>(record);
        },
        [this](std::function<void()> action) {
            // The index is taken before the push. Cancelling empties that slot instead of erasing
            // it, so the indexes of later time-outs stay valid.
            const size_t index = world.timeouts.size();
            world.timeouts.push_back(std::move(action));
            return [this, index] { world.timeouts[index] = nullptr; };
        },
        [this] { ++world.failures; });

    World world;
    std::vector<std::string> answers;

    VisibilityAssertionSession::Completion record(std::string name)
    {
        return [this, name](bool ok) { answers.push_back(name + (ok ? ":true" : ":false")); };
    }
    // Plays the system's answer to an activation. The completion is copied out first, since
    // running it can make the session drop the handle. It works on retired requests too, which is
    // how late results are simulated.
    void finish(size_t index, bool success)
    {
        auto completion = world.made.at(index)->completion;
        ASSERT_TRUE(completion);
        completion(success);
    }
    // A cancelled time-out is an empty function and is skipped; an index that was never requested
    // throws.
    void fireTimeout(size_t index)
    {
        if (auto action = world.timeouts.at(index))
            action();
    }
};

} // namespace

// The list is sorted and freed of duplicates before it is compared, so {"b", "a", "a"} and {"a",
// "b"} are one request. The second caller joins the pending activation and is answered after the
// first; a third, once the assertion is active, is answered at once without a new handle.
TEST_F(Session, SameAllowListInAnyOrderMakesOneAssertion)
{
    session->collapse({"b", "a", "a"}, record("first"));
    session->collapse({"a", "b"}, record("queued"));
    ASSERT_EQ(world.made.size(), 1u);
    EXPECT_EQ(world.made[0]->ids, (std::vector<std::string>{"a", "b"}));
    finish(0, true);
    EXPECT_EQ(answers, (std::vector<std::string>{"first:true", "queued:true"}));
    session->collapse({"b", "a"}, record("ready"));
    EXPECT_EQ(answers.back(), "ready:true");
    EXPECT_EQ(world.made.size(), 1u);
    EXPECT_TRUE(world.timeouts[0] == nullptr) << "the time-out is cancelled on success";
}

// Upper case sorts before lower case by code point, so "Com.a" comes first and stays apart from
// "com.a"; the repeated "com.b" is merged.
TEST_F(Session, KeyIsCodePointOrderedAndCaseSensitive)
{
    EXPECT_EQ(VisibilityAssertionSession::requestKey({"com.b", "Com.a", "com.a", "com.b"}),
        (std::vector<std::string>{"Com.a", "com.a", "com.b"}));
}

TEST_F(Session, OldAssertionStaysInForceUntilTheNewOneIsActive)
{
    session->collapse({"a"});
    finish(0, true);
    session->collapse({"a", "b"}, record("new"));
    ASSERT_EQ(world.made.size(), 2u);
    EXPECT_EQ(world.made[0]->invalidations, 0) << "held while the new one activates";
    // The held list exists just during the changeover: it is set while the new assertion activates
    // and null again after finish(1, true).
    ASSERT_NE(session->heldActiveIDs(), nullptr);
    finish(1, true);
    EXPECT_GT(world.made[0]->invalidations, 0);
    EXPECT_EQ(session->heldActiveIDs(), nullptr);
    EXPECT_EQ(answers, (std::vector<std::string>{"new:true"}));
}

TEST_F(Session, ARenewalAsksAfreshForTheSameListWhileTheOldOneStaysInForce)
{
    session->collapse({"a"});
    finish(0, true);
    session->renewOnNextCollapse();
    session->collapse({"a"}, record("renewed"));
    ASSERT_EQ(world.made.size(), 2u);
    EXPECT_EQ(world.made[0]->invalidations, 0) << "held while the fresh one activates";
    finish(1, true);
    EXPECT_GT(world.made[0]->invalidations, 0);
    EXPECT_EQ(answers, (std::vector<std::string>{"renewed:true"}));
    session->collapse({"a"}, record("again"));
    EXPECT_EQ(world.made.size(), 2u) << "one renewal per request";

    // An activation still pending is not restarted.
    session->collapse({"b"});
    session->renewOnNextCollapse();
    session->collapse({"b"});
    EXPECT_EQ(world.made.size(), 3u);
}

// The old assertion does not come back when its replacement fails: both are given up, the failure
// is reported once and no current list remains.
TEST_F(Session, FailureOfTheNewAssertionEndsTheHeldOneAndReportsOnce)
{
    session->collapse({"a"});
    finish(0, true);
    session->collapse({"b"}, record("new"));
    finish(1, false);
    EXPECT_GT(world.made[0]->invalidations, 0);
    EXPECT_EQ(world.failures, 1);
    EXPECT_EQ(answers, (std::vector<std::string>{"new:false"}));
    // A second result and the time-out of the failed request are ignored.
    finish(1, false);
    fireTimeout(1);
    EXPECT_EQ(world.failures, 1);
    EXPECT_EQ(session->currentIDs(), nullptr);
}

// With "a" active, "b" pending and "c" requested, "b" is answered false at once, but "a" must hold
// until "c" is active. Otherwise there would be a gap with no assertion in force.
TEST_F(Session, MiddleRequestIsRetiredWhileTheFirstStaysHeld)
{
    session->collapse({"a"});
    finish(0, true);
    session->collapse({"b"}, record("middle"));
    session->collapse({"c"}, record("last"));
    EXPECT_EQ(answers, (std::vector<std::string>{"middle:false"}));
    EXPECT_GT(world.made[1]->invalidations, 0);
    EXPECT_TRUE(world.timeouts[1] == nullptr) << "the middle request's timer is cancelled";
    EXPECT_EQ(world.made[0]->invalidations, 0) << "the active assertion stays held";
    finish(2, true);
    EXPECT_GT(world.made[0]->invalidations, 0);
    EXPECT_EQ(answers, (std::vector<std::string>{"middle:false", "last:true"}));
    // The retired middle request's late success is dropped at once.
    const int before = world.made[1]->invalidations;
    finish(1, true);
    EXPECT_EQ(world.made[1]->invalidations, before) << "its handle is gone, so nothing is left to end";
}

// Expanding is a wish, not a failure: the waiter hears false, but the failure count stays 0, even
// when the time-out fires afterwards.
TEST_F(Session, ExpandWhilePendingAnswersFalseAndLateResultsAreHarmless)
{
    session->collapse({"a"}, record("pending"));
    session->expand();
    EXPECT_EQ(answers, (std::vector<std::string>{"pending:false"}));
    EXPECT_GT(world.made[0]->invalidations, 0);
    fireTimeout(0);
    EXPECT_EQ(world.failures, 0);
    EXPECT_EQ(session->currentIDs(), nullptr);
}

TEST_F(Session, LateSuccessAfterTimeOutIsInvalidatedAtOnce)
{
    session->collapse({"a"}, record("slow"));
    auto completion = world.made[0]->completion;
    fireTimeout(0);
    EXPECT_EQ(world.failures, 1);
    EXPECT_EQ(answers, (std::vector<std::string>{"slow:false"}));
    completion(true); // the handle was dropped by the failure, so the callback finds nothing
    // The test still holds a copy of the completion here, so the handle can be destroyed only if
    // that callback does not own it.
    EXPECT_TRUE(world.made[0]->destroyed);
}

// A null handle takes the same path as a failed activation: one failure report and a false answer,
// both before collapse returns.
TEST_F(Session, MakeFailureFailsTheRequest)
{
    world.makeFails = true;
    session->collapse({"a"}, record("x"));
    EXPECT_EQ(world.failures, 1);
    EXPECT_EQ(answers, (std::vector<std::string>{"x:false"}));
}

// Waiters run in the middle of collapse and may call back into the session. The session has to
// notice after answering "a" that it was expanded meanwhile; otherwise it would make a handle for
// "b" that nobody wants.
TEST_F(Session, WaiterMayExpandFromInsideARetirement)
{
    session->collapse({"a"}, [this](bool ok) {
        answers.push_back(ok ? "a:true" : "a:false");
        session->expand();
    });
    session->collapse({"b"}, record("b"));
    // Retiring "a" expanded the session, so "b" never starts.
    EXPECT_EQ(answers, (std::vector<std::string>{"a:false", "b:false"}));
    EXPECT_EQ(world.made.size(), 1u);
    EXPECT_EQ(session->currentIDs(), nullptr);
}

TEST_F(Session, DroppingTheSessionEndsItsAssertions)
{
    session->collapse({"a"});
    finish(0, true);
    auto completion = world.made[0]->completion;
    session.reset();
    EXPECT_TRUE(world.made[0]->destroyed);
    completion(true); // no session, no handle: nothing happens
}
