#pragma once

#include "app/Environment.h"
#include "platform/Window.h"

#include <memory>
#include <string>

namespace tovalin {

/// What the bar asks of the preferences window's subsystem: build the one window, and its title
/// in the current language. The bar owns the window and decides when and where it shows. The
/// preferences folder implements it (preferences/PreferencesWindow.h); the composition root
/// installs it. Main thread.
class PreferencesWindowSeam {
public:
    virtual ~PreferencesWindowSeam() = default;

    /// The installed window builder.
    static PreferencesWindowSeam& shared() { return Environment::current().shared<PreferencesWindowSeam>(); }

    /// A new hidden window with the preferences content, kept (not released) when closed.
    virtual std::shared_ptr<platform::Window> makeWindow() = 0;
    /// The window's title in the current language.
    virtual std::string title() const = 0;
};

} // namespace tovalin
