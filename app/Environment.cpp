/*
 * Keeps the current environment in an atomic pointer and governs the life of its shared objects.
 * The constructor claims the pointer, and the destructor releases it only after the last object is
 * gone. Creation is bracketed by `beginCreating` and `endCreating`, which turn a cyclic
 * construction into an exception instead of endless recursion.
 */
#include "app/Environment.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>

namespace tovalin {

namespace {

std::atomic<Environment*> g_current{nullptr};

} // namespace

Environment::Environment(PlatformServices services)
    : m_services(services)
    , m_notifications(*services.mainQueue)
{
    if (!services.mainQueue || !services.clock || !services.defaults || !services.log || !services.system)
        throw std::invalid_argument("Environment is missing a platform service");
    Environment* expected = nullptr;
    // The pointer changes only if it was null, so a second environment throws and leaves the first
    // one current.
    if (!g_current.compare_exchange_strong(expected, this))
        throw std::logic_error("another Environment is still current");
}

Environment::~Environment()
{
    // Objects may reach for each other while they go, so destroy them one at a time, newest
    // first, with the environment still current.
    for (;;) {
        // Declared outside the locked block so that the object's destructor runs with the mutex
        // free; one that joins a thread needing the environment would otherwise deadlock.
        std::shared_ptr<void> victim;
        {
            std::lock_guard lock(m_mutex);
            // Checked afresh each round, since a destructor may create another shared object,
            // which then has to go too.
            if (m_creationOrder.empty())
                break;
            const auto type = m_creationOrder.back();
            m_creationOrder.pop_back();
            if (auto it = m_objects.find(type); it != m_objects.end()) {
                victim = std::move(it->second);
                m_objects.erase(it);
            }
        }
        victim.reset();
    }
    g_current.store(nullptr);
}

Environment& Environment::current()
{
    Environment* env = g_current.load();
    if (!env)
        throw std::logic_error("no Environment is current");
    return *env;
}

Environment* Environment::currentOrNull()
{
    return g_current.load();
}

void Environment::beginCreating(std::type_index type)
{
    // `sharedPointer` holds the mutex during the whole construction, so the listed types are
    // nested creations of one thread, and a repeated type means a cycle.
    if (std::find(m_creating.begin(), m_creating.end(), type) != m_creating.end())
        throw std::logic_error(std::string("shared object created again during its own construction: ") + type.name());
    m_creating.push_back(type);
}

void Environment::endCreating(std::type_index type)
{
    std::erase(m_creating, type);
}

void Environment::setProvider(std::type_index type, Provider provider)
{
    std::lock_guard lock(m_mutex);
    // Replaces an earlier provider, but an object already made stays registered and is still the
    // one returned.
    m_providers.insert_or_assign(type, std::move(provider));
}

std::shared_ptr<void> Environment::makeImplementation(std::type_index type)
{
    auto it = m_providers.find(type);
    if (it == m_providers.end())
        throw std::logic_error(std::string("no implementation installed for the interface ") + type.name()
            + " (the composition root installs every one)");
    // The maker may ask for further shared objects; this re-entry works because the mutex held by
    // the caller is recursive.
    auto object = it->second.make(*this);
    if (!object)
        throw std::logic_error(std::string("the implementation of ") + type.name() + " is missing");
    return object;
}

} // namespace tovalin
