#include "platform/XmlPlistWeight.h"

#include <algorithm>
#include <vector>

namespace tovalin::platform {

namespace {

/// One element's tag as the pass meets it.
struct Tag {
    enum class Kind : uint8_t {
        opening,
        closing,
        empty,
        /// A declaration, comment, processing instruction or CDATA section: no element.
        other,
    };
    Kind kind = Kind::other;
    std::string_view name;
    /// Just past the tag's last character.
    size_t end = 0;
};

/// Where `close` next occurs at or after `from`, just past it; absent when it never does.
std::optional<size_t> pastNext(std::string_view text, size_t from, std::string_view close)
{
    const size_t at = text.find(close, from);
    if (at == std::string_view::npos)
        return std::nullopt;
    return at + close.size();
}

/// The tag that starts with the '<' at `at`; absent when it runs past the end.
std::optional<Tag> tagAt(std::string_view text, size_t at)
{
    const std::string_view rest = text.substr(at);
    Tag tag;
    std::optional<size_t> end;
    if (rest.starts_with("<?")) {
        end = pastNext(text, at + 2, "?>");
    } else if (rest.starts_with("<!--")) {
        end = pastNext(text, at + 4, "-->");
    } else if (rest.starts_with("<![CDATA[")) {
        end = pastNext(text, at + 9, "]]>");
    } else if (rest.starts_with("<!")) {
        // A document type, perhaps with declarations of its own in brackets.
        int brackets = 0;
        for (size_t i = at + 2; i < text.size() && !end; ++i) {
            brackets += text[i] == '[' ? 1 : text[i] == ']' ? -1 : 0;
            if (text[i] == '>' && brackets <= 0)
                end = i + 1;
        }
    } else {
        const bool closing = rest.starts_with("</");
        const size_t nameStart = at + (closing ? 2 : 1);
        size_t i = nameStart;
        while (i < text.size() && text[i] != '>' && text[i] != '/' && text[i] != ' ' && text[i] != '\t'
            && text[i] != '\n' && text[i] != '\r')
            ++i;
        tag.name = text.substr(nameStart, i - nameStart);
        // The tag ends at its first '>', quoted or not, as the library reads it.
        end = pastNext(text, i, ">");
        if (end)
            tag.kind = closing ? Tag::Kind::closing : text[*end - 2] == '/' ? Tag::Kind::empty : Tag::Kind::opening;
    }
    if (!end)
        return std::nullopt;
    tag.end = *end;
    return tag;
}

bool opensContainer(const Tag& tag)
{
    return tag.kind == Tag::Kind::opening && (tag.name == "array" || tag.name == "dict");
}

/// An entry of the root dictionary: its key element to the end of its value, and how many
/// elements lie below the value.
struct Entry {
    size_t begin = 0;
    size_t end = 0;
    /// Where its value starts.
    size_t valueBegin = 0;
    std::string_view key;
    uint64_t below = 0;
    /// Arrays and dictionaries on the longest path down, the entry's value counting as one.
    size_t nesting = 0;
};

/// The entries of the root dictionary, in order; absent when the pass cannot follow the elements.
std::optional<std::vector<Entry>> rootEntries(std::string_view text)
{
    std::vector<Entry> entries;
    // Elements open around the one being read; the root dictionary's entries lie at `entryDepth`.
    size_t depth = 0;
    size_t entryDepth = 0;
    bool inKey = false;
    size_t keyTextStart = 0;
    bool valueDone = true;
    for (size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at)) {
        const auto tag = tagAt(text, at);
        if (!tag)
            return std::nullopt;
        if (tag->kind == Tag::Kind::other) {
            at = tag->end;
            continue;
        }
        if (tag->kind == Tag::Kind::closing) {
            if (depth == 0)
                return std::nullopt;
            --depth;
            if (entryDepth != 0 && depth == entryDepth) {
                if (inKey) {
                    entries.back().key = text.substr(keyTextStart, at - keyTextStart);
                    entries.back().valueBegin = tag->end;
                    inKey = false;
                } else {
                    entries.back().end = tag->end;
                    valueDone = true;
                }
            }
            at = tag->end;
            continue;
        }
        if (entryDepth == 0) {
            // The root dictionary, inside the document's `plist` element or standing alone.
            if (tag->name == "dict" && tag->kind == Tag::Kind::opening)
                entryDepth = depth + 1;
            else if (tag->name != "plist" || depth != 0 || tag->kind != Tag::Kind::opening)
                return std::nullopt;
        } else if (depth == entryDepth) {
            if (tag->name == "key") {
                if (!valueDone)
                    return std::nullopt;
                entries.push_back(Entry{at, tag->end, tag->end, {}, 0, 0});
                inKey = tag->kind == Tag::Kind::opening;
                keyTextStart = tag->end;
                valueDone = false;
            } else {
                if (entries.empty() || valueDone)
                    return std::nullopt;
                entries.back().end = tag->end;
                entries.back().nesting = opensContainer(*tag) ? 1 : 0;
                valueDone = tag->kind == Tag::Kind::empty;
            }
        } else if (depth > entryDepth) {
            if (entries.empty() || inKey)
                return std::nullopt;
            ++entries.back().below;
            if (opensContainer(*tag))
                entries.back().nesting = std::max(entries.back().nesting, depth - entryDepth + 1);
        }
        if (tag->kind == Tag::Kind::opening)
            ++depth;
        at = tag->end;
    }
    if (!valueDone)
        return std::nullopt;
    return entries;
}

} // namespace

std::optional<std::string> withoutHeavyXmlEntries(
    std::string_view bytes, const XmlWeighing& weighing, PlistLeftOut& leftOut)
{
    auto entries = rootEntries(bytes);
    if (!entries)
        return std::nullopt;
    if (!weighing.within.empty()) {
        // The entries of the dictionary under that key are weighed in place of the root's.
        const auto holder = std::find_if(
            entries->begin(), entries->end(), [&](const Entry& entry) { return entry.key == weighing.within; });
        if (holder == entries->end())
            return std::nullopt;
        const size_t offset = holder->valueBegin;
        entries = rootEntries(bytes.substr(offset, holder->end - offset));
        if (!entries)
            return std::nullopt;
        for (Entry& entry : *entries) {
            entry.begin += offset;
            entry.end += offset;
            entry.valueBegin += offset;
        }
    }
    // A value nested too deep is the decoder's to refuse, with the file.
    const auto mayGo
        = [](const Entry& entry) { return entry.nesting + 1 <= static_cast<size_t>(kDeepestPlistNesting); };
    const auto references = [](const Entry& entry) { return entry.below + 2; };
    std::vector<bool> goes(entries->size(), false);
    uint64_t total = 0;
    std::vector<size_t> order;
    for (size_t i = 0; i < entries->size(); ++i) {
        const Entry& entry = (*entries)[i];
        goes[i] = references(entry) > weighing.mostPerEntry && mayGo(entry);
        if (!goes[i]) {
            total += references(entry);
            if (mayGo(entry))
                order.push_back(i);
        }
    }
    if (total > weighing.mostInAll) {
        std::vector<bool> own(entries->size(), true);
        for (const size_t i : order)
            own[i] = !weighing.ownsKey || weighing.ownsKey((*entries)[i].key);
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return own[a] != own[b] ? own[b] : references((*entries)[a]) > references((*entries)[b]);
        });
        for (size_t k = 0; k < order.size() && total > weighing.mostInAll; ++k) {
            goes[order[k]] = true;
            total -= references((*entries)[order[k]]);
        }
    }
    std::optional<std::string> kept;
    size_t copiedTo = 0;
    for (size_t i = 0; i < entries->size(); ++i) {
        if (!goes[i])
            continue;
        const Entry& entry = (*entries)[i];
        if (!kept)
            kept.emplace();
        kept->append(bytes.substr(copiedTo, entry.begin - copiedTo));
        copiedTo = entry.end;
        leftOut.add(std::string(entry.key),
            references(entry) > weighing.mostPerEntry
                ? "it holds " + std::to_string(entry.below) + " values, more than a file this program writes may hold"
                : "with the rest of the file, more values than a file this program writes may hold");
    }
    if (kept)
        kept->append(bytes.substr(copiedTo));
    return kept;
}

} // namespace tovalin::platform
