#pragma once

#include "platform/Geometry.h"
#include "platform/Window.h"
#include "statusbar/PreferencesWindowSeam.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tovalin {

class Environment;

/// The preferences window's fixed looks, and how it is built. The status bar controller owns
/// the one window and decides when and where it shows.
namespace PreferencesWindow {

inline constexpr std::string_view identifier = "TovalinPreferences";
inline constexpr platform::Size contentSize{680.0, 640.0};
/// The content's own minimum: its pages need 560 pt of height.
inline constexpr platform::Size minimumSize{680.0, 560.0};
inline constexpr uint64_t styleMask = platform::WindowStyleMask::titled | platform::WindowStyleMask::closable
    | platform::WindowStyleMask::miniaturizable | platform::WindowStyleMask::resizable;

/// The kind of content the window hosts: the preferences root view (`PreferencesView`), made by
/// the maker the views install for it (app/ViewMakers.h).
struct Content { };

/// "Tovalin Pro · " and the localized window title, in the current language.
std::string title();

/// A new hidden window with the preferences content, identifier, title, sizes and style; kept
/// (not released) when closed and not hidden when the program is in the background.
std::shared_ptr<platform::Window> make(Environment& env);

} // namespace PreferencesWindow

/// The window as the bar builds it.
class PreferencesWindowBuilder final : public PreferencesWindowSeam {
public:
    explicit PreferencesWindowBuilder(Environment& env)
        : m_env(env)
    {
    }

    std::shared_ptr<platform::Window> makeWindow() override { return PreferencesWindow::make(m_env); }
    std::string title() const override { return PreferencesWindow::title(); }

private:
    Environment& m_env;
};

} // namespace tovalin
