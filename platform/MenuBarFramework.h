#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovalin::platform {

/// Where the private menu-bar framework lives, and the names looked up in it at run time.
inline constexpr std::string_view kMenuBarFrameworkPath
    = "/System/Library/PrivateFrameworks/MenuBarClientCore.framework/MenuBarClientCore";
inline constexpr std::string_view kAssessmentConfigurationClass = "MBAssessmentModeConfiguration";
inline constexpr std::string_view kAssessmentAssertionClass = "MBAssessmentModeAssertion";
inline constexpr std::string_view kInitWithAllowedItemsSelector
    = "initWithAllowedSystemItems:allowedBundleIdentifiers:";
inline constexpr std::string_view kActivateSelector = "activateWithConfiguration:completionHandler:";
inline constexpr std::string_view kInvalidateSelector = "invalidate";

/// Dynamic-loader mode bits: resolve every symbol at once, keep the symbols local to the handle.
inline constexpr int kLoadNow = 0x2;
inline constexpr int kLoadLocal = 0x4;

/// An object of the framework's runtime. Shared ownership stands in for retain/release, and a
/// `std::weak_ptr` for a weak reference.
class FrameworkObject {
public:
    virtual ~FrameworkObject() = default;
};
using FrameworkObjectRef = std::shared_ptr<FrameworkObject>;

struct FrameworkClass {
    std::uint64_t value = 0;
    bool operator==(const FrameworkClass&) const = default;
};

struct LibraryHandle {
    std::uint64_t value = 0;
    bool operator==(const LibraryHandle&) const = default;
};

struct FrameworkError {
    std::string domain;
    long code = 0;
    std::string description;
};

/// The private menu-bar framework, reached the way the program must reach it: opened by path
/// with the dynamic loader, its classes found by name, every message sent by selector.
///
/// Effect: while an assertion is active the menu bar shows only the status items whose bundle
/// is on the assertion's allow-list. An assertion is active from its successful activation until
/// it is sent "invalidate"; releasing the object does not end it.
///
/// Thread safety: the loader and the class and selector queries may be called from any thread;
/// the messages to objects are sent from the main thread.
class MenuBarFramework {
public:
    /// Receives the activation's error, or none on success. Called at most once, later, on any
    /// thread, and possibly never.
    using CompletionHandler = std::function<void(std::optional<FrameworkError> error)>;

    virtual ~MenuBarFramework() = default;

    /// Opens the library; absent when it cannot be opened. Handles are never closed.
    virtual std::optional<LibraryHandle> openLibrary(std::string_view path, int mode) = 0;
    /// A class of a loaded library, by name; absent when no loaded library defines it.
    virtual std::optional<FrameworkClass> classNamed(std::string_view name) const = 0;
    virtual bool isSubclassOfNSObject(FrameworkClass cls) const = 0;
    virtual bool instancesRespondToSelector(FrameworkClass cls, std::string_view selector) const = 0;

    /// "alloc": an uninitialised instance, or null.
    virtual FrameworkObjectRef alloc(FrameworkClass cls) = 0;
    /// "initWithAllowedSystemItems:allowedBundleIdentifiers:" sent to an allocated configuration;
    /// null when initialisation gives no object.
    virtual FrameworkObjectRef initWithAllowedSystemItems(const FrameworkObjectRef& allocated,
        const std::vector<std::int64_t>& systemItems, const std::vector<std::string>& bundleIdentifiers)
        = 0;
    /// A plain allocate-and-init; null when it gives no object.
    virtual FrameworkObjectRef allocInit(FrameworkClass cls) = 0;
    /// "activateWithConfiguration:completionHandler:" sent to an assertion.
    virtual void activateWithConfiguration(const FrameworkObjectRef& assertion, const FrameworkObjectRef& configuration,
        CompletionHandler completionHandler)
        = 0;
    /// "invalidate" sent to an assertion: ends it. Harmless when repeated.
    virtual void invalidate(const FrameworkObjectRef& assertion) = 0;
};

} // namespace tovalin::platform
