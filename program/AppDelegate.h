#pragma once

#include <string>
#include <vector>

namespace tovalin {

class Environment;

/// The top of the program: the fixed start-up order once launching has finished, the answer to
/// a reopen request, and the fixed shutdown order. It holds no state; everything it starts
/// lives in the shared objects.
class AppDelegate {
public:
    /// The command-line switches that open the preferences window, tried in this order.
    static constexpr const char* kPreferencesSwitches[] = {"--preferences", "-p", "--show-window"};
    static constexpr double kPreferencesDelay = 0.3;
    static constexpr const char* kStartBanner = "🚀 Tovalin 成功启动，已驻留于 macOS 菜单栏！";
    static constexpr const char* kExitBanner = "👋 Tovalin 已安全退出。";

    explicit AppDelegate(Environment& env)
        : m_env(env)
    {
    }

    /// Whether an argument equals one of the switches (whole and case-sensitive).
    static bool wantsPreferences(const std::vector<std::string>& arguments);

    void applicationDidFinishLaunching();
    /// Always opens the preferences window and answers true.
    bool applicationShouldHandleReopen(bool hasVisibleWindows);
    /// Shows every hidden item again, removes the hot key, and prints the exit banner last.
    void applicationWillTerminate();

private:
    Environment& m_env;
};

} // namespace tovalin
