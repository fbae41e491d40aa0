#pragma once

#include "app/Environment.h"
#include "platform/Window.h"

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace tovalin {

/// How a controller gets the view it hosts in a window or panel.
///
/// Views are Qt widgets, which the system's own code does not link. The program's entry point
/// (and view tests) install one maker per kind of content, keyed by the model the view shows;
/// a controller asks for its content by that model. Where no maker is installed, as in logic
/// tests on the simulated desktop, `make` answers null and the window shows nothing.
class ViewMakers {
public:
    template <class Model> using Maker = std::function<std::shared_ptr<platform::View>(Model&)>;

    explicit ViewMakers(Environment&) { }
    ViewMakers(const ViewMakers&) = delete;
    ViewMakers& operator=(const ViewMakers&) = delete;

    static ViewMakers& shared() { return Environment::current().shared<ViewMakers>(); }

    template <class Model> void install(Maker<Model> maker)
    {
        m_makers[std::type_index(typeid(Model))]
            = [maker = std::move(maker)](void* model) { return maker(*static_cast<Model*>(model)); };
    }

    template <class Model> std::shared_ptr<platform::View> make(Model& model) const
    {
        auto it = m_makers.find(std::type_index(typeid(Model)));
        if (it == m_makers.end())
            return nullptr;
        return it->second(static_cast<void*>(&model));
    }

    /// The same for content made from nothing but its kind (`Kind` is a tag type).
    template <class Kind> void installContent(std::function<std::shared_ptr<platform::View>()> maker)
    {
        m_makers[std::type_index(typeid(Kind))] = [maker = std::move(maker)](void*) { return maker(); };
    }

    template <class Kind> std::shared_ptr<platform::View> makeContent() const
    {
        auto it = m_makers.find(std::type_index(typeid(Kind)));
        if (it == m_makers.end())
            return nullptr;
        return it->second(nullptr);
    }

private:
    std::unordered_map<std::type_index, std::function<std::shared_ptr<platform::View>(void*)>> m_makers;
};

} // namespace tovalin
