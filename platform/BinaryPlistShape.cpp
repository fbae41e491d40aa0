#include "platform/BinaryPlistShape.h"

#include "platform/BinaryPlistLayout.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace tovalin::platform {

namespace {

using bplist::Kind;

uint64_t saturatingSum(uint64_t a, uint64_t b)
{
    return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max() : a + b;
}

/// What an object and everything it refers to would make the reader build.
struct Expansion {
    uint64_t references = 0;
    uint64_t bytes = 0;
    /// Containers on the longest path down from the object, the object counting when it is one.
    int nesting = 0;
};

/// The references an array, set or dictionary holds: `count` of them from `start`.
struct Container {
    uint64_t start;
    uint64_t count;
};

class ShapeReader {
public:
    ShapeReader(std::string_view bytes, const bplist::Trailer& trailer, const BinaryPlistBounds& bounds)
        : m_bytes(bytes)
        , m_trailer(trailer)
        , m_bounds(bounds)
        , m_state(trailer.objectCount, State::unseen)
        , m_done(trailer.objectCount)
    {
    }

    std::optional<std::string> fault();

private:
    enum class State : uint8_t {
        unseen,
        open,
        done,
    };
    struct Frame {
        uint64_t object;
        Container container;
        uint64_t next = 0;
        Expansion below;
    };

    std::optional<Container> containerAt(uint64_t at) const;
    uint64_t ownBytes(uint64_t at) const;
    std::optional<std::string> add(Frame& frame, const Expansion& child);
    std::optional<std::string> open(uint64_t object);
    Expansion close();

    std::string_view m_bytes;
    bplist::Trailer m_trailer;
    BinaryPlistBounds m_bounds;
    std::vector<State> m_state;
    std::vector<Expansion> m_done;
    std::vector<Frame> m_path;
};

std::optional<Container> ShapeReader::containerAt(uint64_t at) const
{
    const auto kind = static_cast<Kind>(static_cast<uint8_t>(m_bytes[at]) >> 4);
    if (kind != Kind::array && kind != Kind::orderedSet && kind != Kind::set && kind != Kind::dictionary)
        return std::nullopt;
    const auto counted = bplist::countedAt(m_bytes, at);
    if (!counted)
        return std::nullopt;
    // A dictionary refers to its keys, then to its values.
    const uint64_t perEntry = kind == Kind::dictionary ? 2 : 1;
    const uint64_t room = counted->start <= m_bytes.size() ? m_bytes.size() - counted->start : 0;
    if (counted->count > room / m_trailer.referenceSize / perEntry)
        return std::nullopt; // runs past the end: the library refuses it
    return Container{counted->start, counted->count * perEntry};
}

uint64_t ShapeReader::ownBytes(uint64_t at) const
{
    // Every value at its widest form: a marker with a full count, eight-byte numbers and
    // references, two bytes a character. A file rewritten from what was read thus never measures
    // more than the file it came from, however the writer encodes it.
    constexpr uint64_t kWidestHeader = 1 + 8;
    constexpr uint64_t kWidestReference = 8;
    const auto kind = static_cast<Kind>(static_cast<uint8_t>(m_bytes[at]) >> 4);
    if (kind == Kind::simple)
        return 1;
    if (const auto container = containerAt(at))
        return kWidestHeader + container->count * kWidestReference;
    const auto counted = bplist::countedAt(m_bytes, at);
    if (!counted
        || (kind != Kind::data && kind != Kind::asciiText && kind != Kind::utf8Text && kind != Kind::utf16Text))
        return kWidestHeader;
    // A count past the end is refused by the library; the bytes there bound what it could read.
    const uint64_t unit = kind == Kind::utf16Text ? 2 : 1;
    const uint64_t room = (m_bytes.size() - std::min<uint64_t>(counted->start, m_bytes.size())) / unit;
    const uint64_t perCount = kind == Kind::data ? 1 : 2;
    return kWidestHeader + std::min(counted->count, room) * perCount;
}

std::optional<std::string> ShapeReader::add(Frame& frame, const Expansion& child)
{
    frame.below.references = saturatingSum(frame.below.references, saturatingSum(child.references, 1));
    frame.below.bytes = saturatingSum(frame.below.bytes, child.bytes);
    frame.below.nesting = std::max(frame.below.nesting, child.nesting);
    // Every frame's sums are part of the root's, so a frame past a bound is the file past it.
    if (m_path.size() + static_cast<uint64_t>(child.nesting) > static_cast<uint64_t>(m_bounds.deepestNesting))
        return "it nests deeper than " + std::to_string(m_bounds.deepestNesting) + " levels";
    if (frame.below.references > m_bounds.mostReferences)
        return "it refers to values more than " + std::to_string(m_bounds.mostReferences) + " times";
    if (frame.below.bytes > m_bounds.largestExpansion)
        return "its values would take more than " + std::to_string(m_bounds.largestExpansion)
            + " bytes once every shared one is copied out";
    return std::nullopt;
}

std::optional<std::string> ShapeReader::open(uint64_t object)
{
    const auto at = bplist::objectStart(m_bytes, m_trailer, object);
    const auto container = at ? containerAt(*at) : std::nullopt;
    if (!container) {
        m_done[object] = Expansion{0, at ? ownBytes(*at) : 0, 0};
        m_state[object] = State::done;
        return std::nullopt;
    }
    if (m_path.size() >= static_cast<uint64_t>(m_bounds.deepestNesting))
        return "it nests deeper than " + std::to_string(m_bounds.deepestNesting) + " levels";
    m_state[object] = State::open;
    m_path.push_back(Frame{object, *container, 0, Expansion{0, ownBytes(*at), 0}});
    return std::nullopt;
}

Expansion ShapeReader::close()
{
    Frame frame = m_path.back();
    m_path.pop_back();
    Expansion done = frame.below;
    done.nesting += 1;
    m_done[frame.object] = done;
    m_state[frame.object] = State::done;
    return done;
}

std::optional<std::string> ShapeReader::fault()
{
    if (m_trailer.topObject >= m_trailer.objectCount)
        return std::nullopt;
    if (auto fault = open(m_trailer.topObject))
        return fault;
    // Depth first with a path of its own, so no file can exhaust this reader's stack either;
    // an object already read is not read again, so the pass is linear in the file.
    while (!m_path.empty()) {
        Frame& frame = m_path.back();
        if (frame.next == frame.container.count) {
            const Expansion done = close();
            if (m_path.empty())
                break;
            if (auto fault = add(m_path.back(), done))
                return fault;
            continue;
        }
        const auto child = bplist::readUnsigned(
            m_bytes, frame.container.start + frame.next * m_trailer.referenceSize, m_trailer.referenceSize);
        ++frame.next;
        if (!child || *child >= m_trailer.objectCount) {
            if (auto fault = add(frame, Expansion{}))
                return fault;
            continue;
        }
        switch (m_state[*child]) {
        case State::open:
            return std::string("it refers back into itself");
        case State::done:
            if (auto fault = add(frame, m_done[*child]))
                return fault;
            break;
        case State::unseen:
            if (auto fault = open(*child))
                return fault;
            if (m_state[*child] == State::done) {
                if (auto fault = add(m_path.back(), m_done[*child]))
                    return fault;
            }
            break;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> binaryPlistShapeFault(std::string_view bytes, const BinaryPlistBounds& bounds)
{
    const auto trailer = bplist::readTrailer(bytes);
    if (!trailer)
        return std::nullopt;
    return ShapeReader(bytes, *trailer, bounds).fault();
}

} // namespace tovalin::platform
