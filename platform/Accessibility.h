#pragma once

#include "platform/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tovalin::platform {

/// Accessibility results, with the system's raw values (logs print them as numbers).
enum class AXError : int32_t {
    success = 0,
    failure = -25200,
    illegalArgument = -25201,
    invalidUIElement = -25202,
    invalidUIElementObserver = -25203,
    /// The application did not answer within the messaging timeout, or could not finish.
    cannotComplete = -25204,
    attributeUnsupported = -25205,
    actionUnsupported = -25206,
    notificationUnsupported = -25207,
    notImplemented = -25208,
    notificationAlreadyRegistered = -25209,
    notificationNotRegistered = -25210,
    /// This process is not trusted for Accessibility.
    apiDisabled = -25211,
    noValue = -25212,
};

constexpr int32_t rawValue(AXError error)
{
    return static_cast<int32_t>(error);
}

/// Attribute, role, action and notification names the program uses.
namespace AX {
inline constexpr std::string_view extrasMenuBar = "AXExtrasMenuBar";
inline constexpr std::string_view children = "AXChildren";
inline constexpr std::string_view visibleChildren = "AXVisibleChildren";
inline constexpr std::string_view role = "AXRole";
inline constexpr std::string_view title = "AXTitle";
inline constexpr std::string_view description = "AXDescription";
inline constexpr std::string_view help = "AXHelp";
inline constexpr std::string_view identifier = "AXIdentifier";
inline constexpr std::string_view position = "AXPosition";
inline constexpr std::string_view size = "AXSize";
inline constexpr std::string_view parent = "AXParent";
inline constexpr std::string_view visible = "AXVisible";

inline constexpr std::string_view roleApplication = "AXApplication";
inline constexpr std::string_view roleSystemWide = "AXSystemWide";
inline constexpr std::string_view roleMenuBar = "AXMenuBar";
inline constexpr std::string_view roleMenuBarItem = "AXMenuBarItem";
inline constexpr std::string_view roleButton = "AXButton";
inline constexpr std::string_view roleImage = "AXImage";
inline constexpr std::string_view roleMenu = "AXMenu";
inline constexpr std::string_view roleMenuItem = "AXMenuItem";
inline constexpr std::string_view rolePopover = "AXPopover";
inline constexpr std::string_view roleWindow = "AXWindow";

inline constexpr std::string_view press = "AXPress";
inline constexpr std::string_view showMenu = "AXShowMenu";

inline constexpr std::string_view menuClosed = "AXMenuClosed";
inline constexpr std::string_view elementDestroyed = "AXUIElementDestroyed";
} // namespace AX

/// A reference to an element of another application's user interface (AXUIElementRef): a value
/// that may be copied to any thread. Two references are equal when they name the same element of
/// the same process (CFEqual); equal references have equal hashes (CFHash), and a reference read
/// again later hashes the same while its element lives. An element that is removed and made anew
/// (an item re-created after its application relaunched) is a different element.
///
/// The messaging timeout travels with the reference (as it does with a real element reference)
/// and takes no part in equality.
class AXElement {
public:
    AXElement() = default;
    /// For implementations: element `token` of process `pid` (token 0 is the null element).
    AXElement(int pid, uint64_t token)
        : m_pid(pid)
        , m_token(token)
    {
    }

    bool isNull() const { return m_token == 0; }
    explicit operator bool() const { return !isNull(); }
    /// The process the element belongs to, as the reference knows it (0 for the system-wide
    /// element). Callers ask `Accessibility::pid`, which can fail, as the real API does.
    int processIdentifier() const { return m_pid; }
    uint64_t token() const { return m_token; }
    /// An unsigned word; the same for equal references.
    uint64_t hash() const;
    /// Seconds a call through this reference waits for an answer; absent: the system default.
    std::optional<double> messagingTimeout() const { return m_timeout; }
    void setMessagingTimeoutValue(std::optional<double> seconds) { m_timeout = seconds; }

    friend bool operator==(const AXElement& a, const AXElement& b)
    {
        return a.m_pid == b.m_pid && a.m_token == b.m_token;
    }

private:
    int m_pid = 0;
    uint64_t m_token = 0;
    std::optional<double> m_timeout;
};

/// The value of an attribute. Which kind an attribute has is the application's business: a
/// caller checks the kind and treats any other as "no value" (a title may arrive as a number).
using AXValue = std::variant<std::monostate, AXElement, std::vector<AXElement>, std::string, bool, double, Point, Size>;

/// The value of a kind, or absent when the value has another kind.
template <class T> std::optional<T> axValueAs(const AXValue& value)
{
    if (const T* v = std::get_if<T>(&value))
        return *v;
    return std::nullopt;
}

struct AXAttributeResult {
    AXError error = AXError::success;
    AXValue value;
};

struct AXActionNamesResult {
    AXError error = AXError::success;
    std::vector<std::string> names;
};

struct AXElementResult {
    AXError error = AXError::success;
    AXElement element;
};

struct AXPidResult {
    AXError error = AXError::success;
    int pid = 0;
};

/// An Accessibility observer of one process (AXObserverRef). Notifications reach the callback
/// only while the observer's run-loop source is in the main run loop (common modes), always on
/// the main thread, and never after the source was removed, even when they were already on their
/// way. Destroying the last reference removes the source.
class AXObserver {
public:
    /// `element` is the element the notification concerns (the one registered, or the menu
    /// that closed); `notification` its name.
    using Callback = std::function<void(const AXElement& element, std::string_view notification)>;

    virtual ~AXObserver() = default;
    /// Asks for `notification` about `element` (an element of the observer's process).
    virtual AXError addNotification(const AXElement& element, std::string_view notification) = 0;
    virtual AXError removeNotification(const AXElement& element, std::string_view notification) = 0;
    /// Adds the run-loop source to the main run loop, in the common modes (so notifications
    /// arrive while a menu is tracked); removing it stops every delivery at once.
    virtual void addRunLoopSourceToMainLoop() = 0;
    virtual void removeRunLoopSourceFromMainLoop() = 0;
};

struct AXObserverResult {
    AXError error = AXError::success;
    std::shared_ptr<AXObserver> observer;
};

/// The Accessibility API: reads and drives other applications' user interface. Callable from
/// any thread, concurrently. Each call that messages an application waits for its answer, up to
/// the element's messaging timeout; an application that does not answer in time (a hung one)
/// makes the call wait the whole timeout and fail with `cannotComplete`. Calls while this
/// process is not trusted fail with `apiDisabled`.
class Accessibility {
public:
    virtual ~Accessibility() = default;

    /// Whether this process may use Accessibility (AXIsProcessTrusted). Only read: nothing here
    /// asks the user.
    virtual bool isProcessTrusted() const = 0;

    /// The element of the application with process `pid` (it need not exist yet: calls on it then
    /// fail with `invalidUIElement`).
    virtual AXElement applicationElement(int pid) const = 0;
    /// The element that stands for the whole screen, for hit testing.
    virtual AXElement systemWideElement() const = 0;
    /// The element's process (AXUIElementGetPid).
    virtual AXPidResult pid(const AXElement& element) const = 0;
    /// Sets how long calls through `element` wait for an answer (AXUIElementSetMessagingTimeout);
    /// 0 restores the system default. A negative or non-finite value is an illegal argument.
    virtual AXError setMessagingTimeout(AXElement& element, double seconds) const = 0;

    /// Reads an attribute (AXUIElementCopyAttributeValue). Besides the codes above an attribute
    /// may be unsupported (`attributeUnsupported`) or have no value (`noValue`).
    virtual AXAttributeResult copyAttribute(const AXElement& element, std::string_view attribute) = 0;
    /// The names of the actions the element offers (AXUIElementCopyActionNames).
    virtual AXActionNamesResult copyActionNames(const AXElement& element) = 0;
    /// Performs an action ("AXPress", "AXShowMenu"). `actionUnsupported` when the element does
    /// not offer it; `cannotComplete` when the application could not finish it, which does not
    /// tell whether its menu opened after all.
    virtual AXError performAction(const AXElement& element, std::string_view action) = 0;
    /// The topmost element at a point in global top-left coordinates (y down from the primary
    /// screen's top), asked of the system-wide element (AXUIElementCopyElementAtPosition); the
    /// deepest element there, e.g. an item's image rather than the item.
    virtual AXElementResult elementAtPosition(const AXElement& systemWide, float x, float y) = 0;

    /// An observer for process `pid` (AXObserverCreate). Fails for a process that is not running.
    virtual AXObserverResult createObserver(int pid, AXObserver::Callback callback) = 0;
};

/// The element's "AXChildren"; empty when they cannot be read as a list of elements.
std::vector<AXElement> axChildren(Accessibility& accessibility, const AXElement& element);
/// The element's position and size; absent when either cannot be read as a point or a size.
std::optional<Rect> axFrame(Accessibility& accessibility, const AXElement& element);

} // namespace tovalin::platform

template <> struct std::hash<tovalin::platform::AXElement> {
    size_t operator()(const tovalin::platform::AXElement& e) const noexcept { return static_cast<size_t>(e.hash()); }
};
