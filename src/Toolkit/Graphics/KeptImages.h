#pragma once

#include "Toolkit/Graphics/Image.h"

#include <algorithm>
#include <cstddef>
#include <list>
#include <utility>

namespace qelvane::gfx {

// Pictures kept by key for stamping again, the most recently used first. Past `maxEntries` pictures or
// `maxBytes` of pixels the least recently used go; the newest always stays. One thread at a time.
template<class Key>
class KeptImages {
public:
    KeptImages(std::size_t maxEntries, std::size_t maxBytes) : m_maxEntries(maxEntries), m_maxBytes(maxBytes) {}

    // The picture kept for `key`, now the most recently used; null when none is.
    const Image* find(const Key& key)
    {
        const auto it = std::ranges::find_if(m_entries, [&](const Entry& e) { return e.key == key; });
        if (it == m_entries.end())
            return nullptr;
        m_entries.splice(m_entries.begin(), m_entries, it);
        return &m_entries.front().image;
    }
    const Image& store(Key key, Image image)
    {
        ++m_stored;
        m_bytes += bytesOf(image);
        m_entries.push_front({std::move(key), std::move(image)});
        while (m_entries.size() > 1 && (m_entries.size() > m_maxEntries || m_bytes > m_maxBytes)) {
            m_bytes -= bytesOf(m_entries.back().image);
            m_entries.pop_back();
        }
        return m_entries.front().image;
    }
    std::size_t size() const { return m_entries.size(); }
    // Bytes of pixels kept.
    std::size_t bytes() const { return m_bytes; }
    void clear()
    {
        m_entries.clear();
        m_bytes = 0;
    }
    // How many pictures were ever stored.
    std::size_t stored() const { return m_stored; }

private:
    struct Entry {
        Key key;
        Image image;
    };
    static std::size_t bytesOf(const Image& image)
    {
        return static_cast<std::size_t>(image.widthPx()) * static_cast<std::size_t>(image.heightPx()) * 4;
    }
    std::size_t m_maxEntries;
    std::size_t m_maxBytes;
    std::list<Entry> m_entries; // most recently used first
    std::size_t m_bytes = 0;
    std::size_t m_stored = 0;
};

} // namespace qelvane::gfx
