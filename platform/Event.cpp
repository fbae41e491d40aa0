/*
 * Maps each event type to a fixed name through a single switch, with no state and no allocation.
 */
#include "platform/Event.h"

namespace tovalin::platform {

// The returned view points at a string literal, so it stays valid for the whole run.
std::string_view eventTypeName(EventType type)
{
    switch (type) {
    case EventType::leftMouseDown:
        return "leftMouseDown";
    case EventType::leftMouseUp:
        return "leftMouseUp";
    case EventType::rightMouseDown:
        return "rightMouseDown";
    case EventType::rightMouseUp:
        return "rightMouseUp";
    case EventType::mouseMoved:
        return "mouseMoved";
    case EventType::leftMouseDragged:
        return "leftMouseDragged";
    case EventType::rightMouseDragged:
        return "rightMouseDragged";
    case EventType::keyDown:
        return "keyDown";
    case EventType::keyUp:
        return "keyUp";
    case EventType::flagsChanged:
        return "flagsChanged";
    case EventType::otherMouseDown:
        return "otherMouseDown";
    case EventType::otherMouseUp:
        return "otherMouseUp";
    }
    // Reached only by a value cast from a raw number without an enumerator, such as 8.
    return "unknown";
}

} // namespace tovalin::platform
