#pragma once

#include "platform/NotificationCenter.h"
#include "platform/PlatformServices.h"

#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace tovalin {

using platform::PlatformServices;

/// The program's run-time home: owns the default notification centre, hands out the platform
/// services, and creates each shared object on first access (`X::shared()` looks it up here).
/// One environment is current at a time; tests build a fresh one per test so nothing leaks
/// between them. Shared objects are destroyed in reverse order of creation.
///
/// An interface a lower folder owns for a call up the build order is abstract: `shared<I>()`
/// gives the implementation that `provide` or `provideShared` installed (program/Composition.cpp installs every
/// one), made on first use, and fails loudly when none was installed.
class Environment {
public:
    explicit Environment(PlatformServices services);
    ~Environment();
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

    static Environment& current();
    static Environment* currentOrNull();

    platform::MainQueue& mainQueue() const { return *m_services.mainQueue; }
    platform::Clock& clock() const { return *m_services.clock; }
    platform::UserDefaults& defaults() const { return *m_services.defaults; }
    platform::LogSink& log() const { return *m_services.log; }
    platform::SystemInfo& system() const { return *m_services.system; }
    platform::NotificationCenter& notifications() { return m_notifications; }
    platform::ScreenList& screens() const { return required(m_services.screens); }
    platform::Workspace& workspace() const { return required(m_services.workspace); }
    platform::StatusBar& statusBar() const { return required(m_services.statusBar); }
    platform::AnimationContext& animation() const { return required(m_services.animation); }
    platform::WindowList& windowList() const { return required(m_services.windowList); }
    platform::Input& input() const { return required(m_services.input); }
    platform::HotKeys& hotKeys() const { return required(m_services.hotKeys); }
    platform::LoginItems& loginItems() const { return required(m_services.loginItems); }
    platform::MenuBarFramework& menuBarFramework() const { return required(m_services.menuBarFramework); }
    platform::UpdateFramework& updateFramework() const { return required(m_services.updateFramework); }
    platform::Accessibility& accessibility() const { return required(m_services.accessibility); }
    platform::EventPosting& eventPosting() const { return required(m_services.eventPosting); }
    /// Null in real time: worker queues then report to nobody.
    platform::WorkerActivity* workerActivity() const { return m_services.workerActivity; }
    platform::WindowSystem& windowSystem() const { return required(m_services.windowSystem); }
    platform::TextMeasurer& textMeasurer() const { return required(m_services.textMeasurer); }

    /// The one `T` of this environment, made with `T(Environment&)` on first access; for an
    /// interface, its installed implementation.
    template <class T> T& shared()
    {
        // The common case, a lookup without taking a reference count: some are read every tick.
        {
            std::lock_guard lock(m_mutex);
            if (auto it = m_objects.find(std::type_index(typeid(T))); it != m_objects.end())
                return *static_cast<T*>(it->second.get());
        }
        return *sharedPointer<T>();
    }

    template <class T> std::shared_ptr<T> sharedPointer()
    {
        std::lock_guard lock(m_mutex);
        const std::type_index type(typeid(T));
        if (auto it = m_objects.find(type); it != m_objects.end())
            return std::static_pointer_cast<T>(it->second);
        beginCreating(type);
        std::shared_ptr<T> object;
        try {
            if constexpr (std::is_abstract_v<T>)
                object = std::static_pointer_cast<T>(makeImplementation(type));
            else
                object = std::make_shared<T>(*this);
        } catch (...) {
            endCreating(type);
            throw;
        }
        endCreating(type);
        m_objects.emplace(type, object);
        m_creationOrder.push_back(type);
        // Last construction steps that reach back to the object through others run once it is
        // registered, so they find it instead of making it again.
        if constexpr (requires(T & t) { t.didBecomeShared(); })
            object->didBecomeShared();
        return object;
    }

    /// Installs `Impl`, made on first use (with the environment when it takes one), as the
    /// implementation of interface `I` (the composition root does this for every interface).
    template <class I, class Impl> void provide()
    {
        static_assert(std::is_abstract_v<I> && std::is_base_of_v<I, Impl>);
        setProvider(std::type_index(typeid(I)),
            {[](Environment& env) -> std::shared_ptr<void> {
                 if constexpr (std::is_constructible_v<Impl, Environment&>)
                     return std::static_pointer_cast<I>(std::make_shared<Impl>(env));
                 else
                     return std::static_pointer_cast<I>(std::make_shared<Impl>());
             },
                nullptr});
    }

    /// Installs the shared `T` as the implementation of interface `I`: `shared<I>()` makes it on
    /// first use like `shared<T>()`; `existing<I>()` gives it only once it exists.
    template <class I, class T> void provideShared()
    {
        static_assert(std::is_abstract_v<I> && std::is_base_of_v<I, T>);
        setProvider(std::type_index(typeid(I)),
            {[](Environment& env) -> std::shared_ptr<void> {
                 return std::static_pointer_cast<I>(env.sharedPointer<T>());
             },
                [](Environment& env) -> std::shared_ptr<void> {
                    return env.has<T>() ? std::static_pointer_cast<I>(env.sharedPointer<T>()) : nullptr;
                }});
    }

    /// The implementation of interface `I` when it exists already, else null; makes nothing.
    template <class I> I* existing()
    {
        static_assert(std::is_abstract_v<I>);
        std::lock_guard lock(m_mutex);
        const std::type_index type(typeid(I));
        if (auto it = m_objects.find(type); it != m_objects.end())
            return static_cast<I*>(it->second.get());
        auto it = m_providers.find(type);
        if (it == m_providers.end() || !it->second.existing)
            return nullptr;
        return static_cast<I*>(it->second.existing(*this).get());
    }

    /// Puts a ready-made object in place of the one `shared<T>()` would give (tests).
    template <class T> void install(std::shared_ptr<T> object)
    {
        std::lock_guard lock(m_mutex);
        const std::type_index type(typeid(T));
        if (m_objects.insert_or_assign(type, std::move(object)).second)
            m_creationOrder.push_back(type);
    }

    /// Takes back what `install` put in place (or what was made), so the next `shared<T>()`
    /// asks the installed implementation again (tests).
    template <class T> void uninstall()
    {
        std::lock_guard lock(m_mutex);
        m_objects.erase(std::type_index(typeid(T)));
        std::erase(m_creationOrder, std::type_index(typeid(T)));
    }

    template <class T> bool has() const
    {
        std::lock_guard lock(m_mutex);
        return m_objects.count(std::type_index(typeid(T))) > 0;
    }

private:
    template <class S> static S& required(S* service)
    {
        if (!service)
            throw std::logic_error(std::string("this run has no ") + typeid(S).name());
        return *service;
    }
    void beginCreating(std::type_index type);
    void endCreating(std::type_index type);
    struct Provider {
        std::function<std::shared_ptr<void>(Environment&)> make;
        /// Null when the implementation is made on demand only.
        std::function<std::shared_ptr<void>(Environment&)> existing;
    };
    void setProvider(std::type_index type, Provider provider);
    std::shared_ptr<void> makeImplementation(std::type_index type);

    PlatformServices m_services;
    platform::NotificationCenter m_notifications;
    mutable std::recursive_mutex m_mutex;
    std::unordered_map<std::type_index, std::shared_ptr<void>> m_objects;
    std::unordered_map<std::type_index, Provider> m_providers;
    std::vector<std::type_index> m_creationOrder;
    std::vector<std::type_index> m_creating;
};

} // namespace tovalin
