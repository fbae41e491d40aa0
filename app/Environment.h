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
/// gives the implementation that `provide<I>` installed (program/Composition.cpp installs every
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
    platform::WindowSystem& windowSystem() const { return required(m_services.windowSystem); }
    platform::TextMeasurer& textMeasurer() const { return required(m_services.textMeasurer); }

    /// The one `T` of this environment, made with `T(Environment&)` on first access; for an
    /// interface, its installed implementation.
    template <class T> T& shared() { return *sharedPointer<T>(); }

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
        return object;
    }

    /// Installs how the implementation of interface `I` is made on first use (the composition
    /// root does this for every interface; a later call replaces an earlier one).
    template <class I> void provide(std::function<std::shared_ptr<I>(Environment&)> make)
    {
        static_assert(std::is_abstract_v<I>, "provide() is for interfaces; shared() makes concrete types");
        std::lock_guard lock(m_mutex);
        m_providers[std::type_index(typeid(I))]
            = [make = std::move(make)](Environment& env) -> std::shared_ptr<void> { return make(env); };
    }

    /// Puts a ready-made object in place of the one `shared<T>()` would give (tests).
    template <class T> void install(std::shared_ptr<T> object)
    {
        std::lock_guard lock(m_mutex);
        const std::type_index type(typeid(T));
        if (m_objects.insert_or_assign(type, std::move(object)).second)
            m_creationOrder.push_back(type);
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
    std::shared_ptr<void> makeImplementation(std::type_index type);

    PlatformServices m_services;
    platform::NotificationCenter m_notifications;
    mutable std::recursive_mutex m_mutex;
    std::unordered_map<std::type_index, std::shared_ptr<void>> m_objects;
    std::unordered_map<std::type_index, std::function<std::shared_ptr<void>(Environment&)>> m_providers;
    std::vector<std::type_index> m_creationOrder;
    std::vector<std::type_index> m_creating;
};

} // namespace tovalin
