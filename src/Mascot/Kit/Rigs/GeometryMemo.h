#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace qelvane {

// Keeps the values last built from a few keys, so that work done once for a key (solving a pose into
// outlines, measuring a body) is not redone when the key comes back: the measuring pass and the painting
// of one frame ask for the same outlines, and sheets draw the same frame at several sizes. Bounded, the
// least recently used entry going first. Thread-safe; values are built outside the lock (two threads may
// each build one value once) and handed out shared, so an evicted value stays alive while in use.
//
// A key that does not equal itself (a NaN field) is never kept: it could never be found again.
template<class Key, class Value, class Hash = std::hash<Key>>
class GeometryMemo {
public:
    explicit GeometryMemo(std::size_t capacity) : m_capacity(capacity) {}
    GeometryMemo(const GeometryMemo&) = delete;
    GeometryMemo& operator=(const GeometryMemo&) = delete;

    template<class Build>
    std::shared_ptr<const Value> get(const Key& key, Build&& build)
    {
        const bool keepable = m_capacity > 0 && key == key;
        if (keepable) {
            const std::lock_guard lock(m_mutex);
            if (const auto found = m_index.find(key); found != m_index.end()) {
                m_order.splice(m_order.begin(), m_order, found->second);
                return found->second->second;
            }
        }
        auto value = std::make_shared<const Value>(std::forward<Build>(build)());
        if (!keepable)
            return value;
        const std::lock_guard lock(m_mutex);
        if (const auto found = m_index.find(key); found != m_index.end())
            return found->second->second;
        m_order.emplace_front(key, value);
        m_index.emplace(key, m_order.begin());
        while (m_order.size() > m_capacity) {
            m_index.erase(m_order.back().first);
            m_order.pop_back();
        }
        return value;
    }

    void clear()
    {
        // The values are freed outside the lock: a big memo takes a while to free.
        std::list<Entry> order;
        {
            const std::lock_guard lock(m_mutex);
            m_index.clear();
            order.swap(m_order);
        }
    }

    std::size_t size() const
    {
        const std::lock_guard lock(m_mutex);
        return m_order.size();
    }

    std::size_t capacity() const { return m_capacity; }

private:
    using Entry = std::pair<Key, std::shared_ptr<const Value>>;

    std::size_t m_capacity;
    mutable std::mutex m_mutex;
    std::list<Entry> m_order; // most recently used first
    std::unordered_map<Key, typename std::list<Entry>::iterator, Hash> m_index;
};

} // namespace qelvane
