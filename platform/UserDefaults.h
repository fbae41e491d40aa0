#pragma once

#include "platform/PropertyValue.h"
#include "platform/Signal.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovalin::platform {

/// What a typed read found: the value, nothing, or a value of another kind.
template <class T> struct DefaultsRead {
    enum class Status {
        ok,
        absent,
        wrongType,
    };
    Status status = Status::absent;
    T value{};

    bool ok() const { return status == Status::ok; }
    bool wrongType() const { return status == Status::wrongType; }
    std::optional<T> optional() const { return ok() ? std::optional<T>(value) : std::nullopt; }
    T valueOr(T fallback) const { return ok() ? value : std::move(fallback); }
};

/// A dictionary read keeps the entries of the expected kind and names the ones it skipped, so
/// one malformed entry does not cost the others.
template <class V> struct DictionaryRead : DefaultsRead<std::map<std::string, V>> {
    std::vector<std::string> skippedKeys;
};

/// The user's defaults for one bundle identifier. Writes happen only when a value changes.
/// Reads and writes come from the main thread; implementations are still safe to call from
/// any thread.
class UserDefaults {
public:
    virtual ~UserDefaults() = default;

    virtual std::optional<PropertyValue> object(std::string_view key) const = 0;
    virtual void set(std::string_view key, PropertyValue value) = 0;
    virtual void remove(std::string_view key) = 0;
    /// Every stored key with its value.
    virtual PropertyValue::Dictionary dictionaryRepresentation() const = 0;

    bool has(std::string_view key) const { return object(key).has_value(); }

    /// Calls `observer` after every write that changed the value of `key` (a set or a removal),
    /// on the writing thread, as stored settings of views follow writes made elsewhere.
    [[nodiscard]] Subscription observe(std::string_view key, std::function<void()> observer);

    DefaultsRead<bool> readBool(std::string_view key) const;
    /// A boolean with a default for absent; a number reads as true when non-zero, as the
    /// platform's `bool(forKey:)` does; any other kind gives the default.
    bool boolValue(std::string_view key, bool fallback) const;
    /// Integers only.
    DefaultsRead<int64_t> readInteger(std::string_view key) const;
    /// Any number (integer or real) as a double.
    DefaultsRead<double> readNumber(std::string_view key) const;
    DefaultsRead<std::string> readString(std::string_view key) const;
    /// An array whose elements are all strings; any other element makes it the wrong type.
    DefaultsRead<std::vector<std::string>> readStringList(std::string_view key) const;
    DictionaryRead<std::string> readStringMap(std::string_view key) const;
    /// Numbers of either kind, as doubles.
    DictionaryRead<double> readNumberMap(std::string_view key) const;
    DefaultsRead<PropertyValue::Dictionary> readDictionary(std::string_view key) const;

protected:
    /// Implementations call it after a write changed `key`, with no lock held.
    void notifyChanged(std::string_view key) const { m_changed.emit(std::string(key)); }

private:
    Signal<std::string> m_changed;
};

} // namespace tovalin::platform
