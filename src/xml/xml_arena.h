#pragma once

// Memory of one document's tree: nodes and strings are carved from large blocks and released
// together, which keeps parsing fast and the tree compact.

#include "xml/xml_document.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace ravelin {

class XmlArena {
public:
    // Throws std::bad_alloc when memory runs out.
    void* allocate(std::size_t bytes, std::size_t alignment) {
        auto at = (reinterpret_cast<std::uintptr_t>(m_next) + alignment - 1) & ~(alignment - 1);
        if (m_next == nullptr || at + bytes > reinterpret_cast<std::uintptr_t>(m_end)) {
            return allocateInNewBlock(bytes, alignment);
        }
        m_next = reinterpret_cast<char*>(at + bytes);
        return reinterpret_cast<void*>(at);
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

    void release() {
        m_blocks.clear();
        m_next = m_end = nullptr;
        m_blockSize = kFirstBlock;
    }

private:
    void* allocateInNewBlock(std::size_t bytes, std::size_t alignment) {
        // Blocks grow with the document so that a large tree needs few of them; a request larger
        // than a block gets one of its own.
        const std::size_t size = std::max(m_blockSize, bytes + alignment);
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(size));
        m_next = m_blocks.back().get();
        m_end = m_next + size;
        m_blockSize = std::min(m_blockSize * 2, kLargestBlock);
        return allocate(bytes, alignment);
    }

    static constexpr std::size_t kFirstBlock = 4096;
    static constexpr std::size_t kLargestBlock = std::size_t{1} << 24;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    char* m_next = nullptr;
    char* m_end = nullptr;
    std::size_t m_blockSize = kFirstBlock;
};

} // namespace ravelin
