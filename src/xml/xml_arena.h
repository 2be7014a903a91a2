#pragma once

// Memory of one document's tree: nodes and strings are carved from large blocks and released
// together, which keeps parsing fast and the tree compact.

#include <cstddef>
#include <cstring>
#include <memory_resource>
#include <new>
#include <string_view>
#include <utility>

#include "xml_document.h"

namespace ravelin {

class XmlArena {
public:
    XmlArena() : m_resource(kFirstBlock) {}

    void* allocate(std::size_t bytes, std::size_t alignment) {
        return m_resource.allocate(bytes, alignment);
    }

    template <typename T, typename... Args>
    T* create(Args&&... args) {
        static_assert(std::is_trivially_destructible_v<T>, "arena objects are never destroyed");
        return ::new (allocate(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
    }

    XmlString copy(std::string_view text) {
        char* data = static_cast<char*>(allocate(text.empty() ? 1 : text.size(), 1));
        if (!text.empty()) {
            std::memcpy(data, text.data(), text.size());
        }
        return XmlString{data, static_cast<std::uint32_t>(text.size())};
    }

    void release() { m_resource.release(); }

private:
    static constexpr std::size_t kFirstBlock = 4096;
    std::pmr::monotonic_buffer_resource m_resource;
};

} // namespace ravelin
