/*
 * Keeps at most one wanted request and, while that one is pending, the last active request it
 * replaces. A collapse creates a request, makes its handle, arms the time-out and activates; the
 * result or the time-out then settles it, and expanding drops both requests. Callbacks may call
 * back into the session, so state is changed before they run and checked again afterwards. A
 * request counts only while it is current and carries the session's generation.
 */
#include "model/VisibilityAssertionSession.h"

#include <algorithm>
#include <utility>

namespace tovalin {

std::shared_ptr<VisibilityAssertionSession> VisibilityAssertionSession::create(
    Make make, ScheduleTimeout scheduleTimeout, OnFailure onFailure)
{
    return std::make_shared<VisibilityAssertionSession>(
        std::move(make), std::move(scheduleTimeout), std::move(onFailure));
}

VisibilityAssertionSession::VisibilityAssertionSession(Make make, ScheduleTimeout scheduleTimeout, OnFailure onFailure)
    : m_make(std::move(make))
    , m_scheduleTimeout(std::move(scheduleTimeout))
    , m_onFailure(std::move(onFailure))
{
}

std::vector<std::string> VisibilityAssertionSession::requestKey(const std::vector<std::string>& ids)
{
    // std::string compares bytes; for UTF-8 that is code-point order.
    std::vector<std::string> key = ids;
    // unique removes only neighbouring duplicates, so sorting must come first: {b, a, b} becomes
    // {a, b}.
    std::sort(key.begin(), key.end());
    key.erase(std::unique(key.begin(), key.end()), key.end());
    return key;
}

bool VisibilityAssertionSession::isLive(const RequestPtr& request) const
{
    return request && m_current == request && request->generation == m_generation;
}

void VisibilityAssertionSession::collapse(const std::vector<std::string>& allowedBundleIDs, Completion done)
{
    // Comparing normalized keys means that a reordered or repeated list does not start a new
    // activation.
    auto key = requestKey(allowedBundleIDs);

    // An activation still pending is as fresh as a renewal would be.
    if (m_current && m_current->ids == key && !(m_renewDue && m_current->ready)) {
        // A pending request answers later through its waiters. This return leaves a due renewal
        // set, so a collapse after the request is ready still renews it.
        if (m_current->ready) {
            if (done)
                done(true);
        } else if (done) {
            m_current->waiters.push_back(std::move(done));
        }
        return;
    }

    m_renewDue = false;
    ++m_generation;
    auto request = std::make_shared<Request>();
    request->generation = m_generation;
    request->ids = std::move(key);
    if (done)
        request->waiters.push_back(std::move(done));

    // The new request is installed before the old one's waiters run. If A is active, B pending and
    // C arrives, B is retired with false while A stays held for C.
    RequestPtr previous = std::exchange(m_current, request);
    if (previous && previous->ready)
        m_heldActive = std::move(previous); // a request held before is dropped, which ends its assertion
    else
        retire(previous);

    // A waiter called while retiring may have expanded or replaced the session's request.
    if (!m_current || m_current != request || request->generation != m_generation)
        return;

    auto handle = m_make(request->ids);
    if (!handle) {
        fail(request);
        return;
    }
    // Making the handle may have re-entered the session. The handle is not stored in the request
    // yet, so nothing else here would invalidate it.
    if (!isLive(request)) {
        handle->invalidate();
        return;
    }
    request->handle = handle;

    // Weak references avoid a cycle, since the request owns the handle and the time-out's cancel
    // function.
    std::weak_ptr<VisibilityAssertionSession> weakSession = weak_from_this();
    std::weak_ptr<Request> weakRequest = request;
    auto cancel = m_scheduleTimeout([weakSession, weakRequest] {
        auto session = weakSession.lock();
        auto r = weakRequest.lock();
        if (session && r)
            session->onTimeout(r);
    });
    // If the request ended during scheduling, detach could not see this cancel function, so it is
    // called here. The handle was already stored and has been invalidated by detach.
    if (!isLive(request)) {
        if (cancel)
            cancel();
        return;
    }
    request->cancelTimeout = std::move(cancel);

    std::weak_ptr<VisibilityAssertionHandle> weakHandle = handle;
    handle->activate([weakSession, weakRequest, weakHandle](bool success) {
        auto h = weakHandle.lock();
        if (!h)
            return;
        auto session = weakSession.lock();
        auto r = weakRequest.lock();
        if (session) {
            session->onResult(h, r, success);
        } else if (success) {
            h->invalidate();
        }
    });
}

void VisibilityAssertionSession::onTimeout(const RequestPtr& request)
{
    if (isLive(request) && !request->ready)
        fail(request);
}

void VisibilityAssertionSession::onResult(
    const std::shared_ptr<VisibilityAssertionHandle>& handle, const RequestPtr& request, bool success)
{
    // The held request is no longer live, so a repeated success for it would otherwise reach the
    // end of this method and invalidate the assertion still in force.
    if (m_heldActive && m_heldActive->handle == handle)
        return;
    if (request && isLive(request)) {
        if (request->ready)
            return;
        if (!success) {
            fail(request);
            return;
        }
        request->ready = true;
        // The held assertion is retired only now that its successor is active, which leaves no gap
        // between them. Waiters run last because they may start another request.
        RequestPtr held = std::exchange(m_heldActive, nullptr);
        if (auto cancel = std::exchange(request->cancelTimeout, nullptr))
            cancel();
        auto waiters = std::exchange(request->waiters, {});
        retire(held);
        callAll(waiters, true);
        return;
    }
    // Superseded, failed or expanded away: an assertion that became active too late is dropped.
    if (success)
        handle->invalidate();
}

void VisibilityAssertionSession::fail(const RequestPtr& request)
{
    if (!isLive(request))
        return;
    // Moving past the request's generation makes its later results and time-outs stale, even
    // before the callbacks below run.
    m_generation = request->generation + 1;
    m_current.reset();
    RequestPtr held = std::exchange(m_heldActive, nullptr);
    auto waiters = detach(request);
    // Reported before the held assertion ends, so the engine's fallback hides the items first.
    if (m_onFailure)
        m_onFailure();
    retire(held);
    callAll(waiters, false);
}

std::vector<VisibilityAssertionSession::Completion> VisibilityAssertionSession::detach(const RequestPtr& request)
{
    // Each field is emptied as it is taken, so detaching twice cancels and invalidates once. The
    // waiters are returned uncalled, letting the caller finish its own changes first.
    auto waiters = std::exchange(request->waiters, {});
    auto cancel = std::exchange(request->cancelTimeout, nullptr);
    auto handle = std::exchange(request->handle, nullptr);
    if (cancel)
        cancel();
    if (handle)
        handle->invalidate();
    return waiters;
}

void VisibilityAssertionSession::retire(const RequestPtr& request)
{
    if (!request)
        return;
    callAll(detach(request), false);
}

void VisibilityAssertionSession::expand()
{
    // Both slots are emptied before any callback, so a waiter that collapses again starts from a
    // clean state. Pending waiters get false, but the failure callback is not called.
    RequestPtr current = std::exchange(m_current, nullptr);
    RequestPtr held = std::exchange(m_heldActive, nullptr);
    m_renewDue = false;
    ++m_generation;
    std::vector<Completion> waiters;
    if (current)
        waiters = detach(current);
    retire(held);
    callAll(waiters, false);
}

void VisibilityAssertionSession::callAll(const std::vector<Completion>& waiters, bool result)
{
    // Callers pass lists already taken out of their request, so a waiter that re-enters the
    // session cannot alter the list being walked.
    for (const auto& waiter : waiters)
        if (waiter)
            waiter(result);
}

} // namespace tovalin
