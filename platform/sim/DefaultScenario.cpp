#include "platform/sim/Scenario.h"

namespace tovalin::sim {

namespace {

// A 14-inch notched laptop: 1512 × 982 points, a 37 pt menu bar beside a 188 pt notch, the
// Dock at the bottom. Fourteen applications show status items; this program's three items stand
// where a user who arranged them would keep them (one item pinned next to the arrow, five
// folded, six always hidden, the leftmost of them behind the notch). The private menu-bar
// framework is absent, so the program hides items with its separators; login items exist and
// the update feed has nothing new. Accessibility reads the items with realistic texts: a chat
// application with a Chinese name, a helper process without a bundle, and a music item whose press
// opens nothing (it plays or pauses). Two installed applications are not running: a regular one
// and a menu-bar one never launched before (its launch is announced). Nothing else is stored: the
// program starts as on a new user's machine, with the first-launch coach under the arrow and the
// bar open until it is done.
constexpr const char* kDefaultScenario = R"json(
{
  "name": "14-inch notched laptop",
  "osMajorVersion": 27,
  "preferredLanguages": ["en-US"],
  "screens": [
    {"name": "Built-in Retina Display", "frame": [0, 0, 1512, 982], "menuBarHeight": 37, "dockHeight": 76,
     "notch": {"width": 188, "height": 32}}
  ],
  "frontApplication": "com.example.files",
  "menuBarFramework": {"present": false},
  "loginItems": {"status": "notRegistered"},
  "updateFeed": {"result": "noUpdate"},
  "ownPreferredPositions": {
    "tovalin_toggle": 1,
    "tovalin_separator": 3,
    "tovalin_always_hidden_separator": 9
  },
  "apps": [
    {"bundleIdentifier": "com.apple.controlcenter", "name": "Control Center", "activationPolicy": "accessory",
     "bundlePath": "/System/Library/CoreServices/ControlCenter.app", "systemSide": true,
     "items": [
       {"autosaveName": "Clock", "width": 104, "label": "Clock",
        "accessibility": {"identifier": "com.apple.menuextra.clock", "description": "Clock"}},
       {"autosaveName": "BentoBox", "width": 28, "label": "Control Center",
        "accessibility": {"identifier": "com.apple.menuextra.controlcenter", "description": "Control Center",
                          "actions": ["AXPress", "AXShowMenu"]}},
       {"autosaveName": "WiFi", "width": 28, "label": "Wi-Fi",
        "accessibility": {"identifier": "com.apple.menuextra.wifi", "description": "Wi-Fi, connected"}},
       {"autosaveName": "Battery", "width": 34, "label": "Battery",
        "accessibility": {"identifier": "com.apple.menuextra.battery", "description": "Battery 82%"}}
     ]},
    {"bundleIdentifier": "com.example.files", "name": "Files", "icon": "folder",
     "menus": ["Files", "File", "Edit", "View", "Go", "Window", "Help"]},
    {"bundleIdentifier": "com.example.mail", "name": "Mail", "icon": "envelope", "menusGiveWay": 24,
     "menus": ["Mail", "File", "Edit", "View", "Mailbox", "Message", "Format", "Window", "Help"]},
    {"bundleIdentifier": "com.example.tunnelvpn", "name": "Tunnel VPN", "activationPolicy": "accessory",
     "items": [{"autosaveName": "Item-0", "width": 22, "position": 2, "menu": ["Connect", "Preferences…", "Quit Tunnel VPN"],
                "accessibility": {"title": "Tunnel VPN", "actions": ["AXPress", "AXShowMenu"]}}]},
    {"bundleIdentifier": "com.example.clouddrive", "name": "CloudDrive", "activationPolicy": "accessory",
     "items": [{"autosaveName": "Item-0", "width": 22, "position": 4, "menu": ["Open CloudDrive Folder", "Pause Syncing", "Quit"]}]},
    {"bundleIdentifier": "com.example.clipboard", "name": "Clipboard", "activationPolicy": "accessory",
     "items": [{"autosaveName": "Item-0", "width": 22, "position": 5, "menu": ["Clear History", "Preferences…", "Quit"]}]},
    {"bundleIdentifier": "com.example.weather", "name": "Weather", "activationPolicy": "accessory",
     "items": [{"autosaveName": "Item-0", "width": 36, "position": 6, "label": "18°"}]},
    {"bundleIdentifier": "com.example.musicmini", "name": "Music Mini", "activationPolicy": "accessory",
     "items": [{"autosaveName": "Item-0", "width": 22, "position": 7,
                "accessibility": {"description": "Play", "help": "Play or pause"}}]},
    {"bundleIdentifier": "com.example.vault", "name": "Password Vault",
     "menus": ["Password Vault", "File", "Edit", "View", "Item", "Window", "Help"],
     "items": [{"autosaveName": "Item-0", "width": 22, "position": 8, "windowOwnerName": "VaultHelper"}]},
    {"bundleIdentifier": "com.example.chat", "name": "Chat", "menusGiveWay": 38,
     "menus": ["Chat", "File", "Edit", "View", "Conversations", "Window", "Help"],
     "items": [{"autosaveName": "Item-0", "width": 22, "position": 10}]},
    {"bundleIdentifier": "com.example.focustimer", "name": "Focus Timer", "activationPolicy": "accessory",
     "items": [{"autosaveName": "Item-0", "width": 44, "position": 11, "label": "25:00"}]},
    {"bundleIdentifier": "com.example.snap", "name": "Screenshot", "activationPolicy": "accessory",
     "items": [{"autosaveName": "Item-0", "width": 22, "position": 12}]},
    {"bundleIdentifier": "com.example.backup", "name": "Backup", "activationPolicy": "accessory",
     "items": [{"autosaveName": "Item-0", "width": 22, "position": 13, "menu": ["Back Up Now", "Open Backup", "Quit"]}]},
    {"bundleIdentifier": "com.example.stats", "name": "Stats", "activationPolicy": "accessory",
     "items": [{"autosaveName": "Item-0", "width": 22, "position": 14,
                "accessibility": {"role": "AXButton", "identifier": "stats.cpu"}}],
     "accessibility": {"latency": 0.004}},
    {"bundleIdentifier": "com.example.translate", "name": "Translate", "activationPolicy": "accessory",
     "items": [{"autosaveName": "Item-0", "width": 22, "position": 15}]},
    {"bundleIdentifier": "com.example.weixin", "name": "微信",
     "items": [{"autosaveName": "Item-0", "width": 22, "position": 16, "menu": ["打开微信", "退出微信"],
                "accessibility": {"description": "微信"}}]},
    {"name": "sync-agent", "activationPolicy": "accessory",
     "items": [{"autosaveName": "Item-0", "width": 22, "position": 17, "menu": ["Sync Now", "Quit sync-agent"]}]},
    {"bundleIdentifier": "com.example.recorder", "name": "Screen Recorder", "running": false,
     "menus": ["Screen Recorder", "File", "Edit", "Record", "Window", "Help"],
     "items": [{"autosaveName": "Item-0", "width": 22}]},
    {"bundleIdentifier": "com.example.pomodoro", "name": "Pomodoro", "activationPolicy": "accessory", "running": false,
     "items": [{"autosaveName": "Item-0", "width": 22, "menu": ["Start Focus", "Quit Pomodoro"]}]}
  ]
}
)json";

} // namespace

Scenario defaultScenario()
{
    return scenarioFromJson(nlohmann::json::parse(kDefaultScenario));
}

} // namespace tovalin::sim
