// Where a pool's blocks live. Small blocks are carved from the pool's own
// chunks and kept on free lists by size class, so that the common block (a
// record, a short text) costs a few instructions instead of a trip through
// the heap; larger ones come from the heap. Under AddressSanitizer every
// block comes from the heap, so that an overrun or a use after free of a
// pool block is still reported at the block.
#pragma once

#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace qvcore {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kCarveBlocks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kCarveBlocks = false;
#else
inline constexpr bool kCarveBlocks = true;
#endif
#else
inline constexpr bool kCarveBlocks = true;
#endif

class PoolMemory {
public:
    PoolMemory() = default;
    PoolMemory(const PoolMemory&) = delete;
    PoolMemory& operator=(const PoolMemory&) = delete;

    // A zeroed block of bytes, or null.
    void* Allocate(std::size_t bytes)
    {
        if (!IsCarved(bytes))
            return std::calloc(bytes == 0 ? 1 : bytes, 1);
        const std::size_t sizeClass = ClassOf(bytes);
        void* block = m_free[sizeClass];
        if (block != nullptr) {
            std::memcpy(&m_free[sizeClass], block, sizeof(void*));
        } else {
            block = Carve(RoundedSize(sizeClass));
            if (block == nullptr)
                return nullptr;
        }
        std::memset(block, 0, bytes);
        return block;
    }

    // Gives back a block that Allocate or Resize made with bytes.
    void Release(void* block, std::size_t bytes)
    {
        if (!IsCarved(bytes)) {
            std::free(block);
            return;
        }
        const std::size_t sizeClass = ClassOf(bytes);
        std::memcpy(block, &m_free[sizeClass], sizeof(void*));
        m_free[sizeClass] = block;
    }

    // The block grown or shrunk to newBytes, its new bytes zeroed; null, with
    // the block unchanged, when no room can be had.
    void* Resize(void* block, std::size_t oldBytes, std::size_t newBytes)
    {
        if (!IsCarved(oldBytes) && !IsCarved(newBytes)) {
            void* grown = std::realloc(block, newBytes);
            if (grown != nullptr && newBytes > oldBytes)
                std::memset(static_cast<char*>(grown) + oldBytes, 0, newBytes - oldBytes);
            return grown;
        }
        if (IsCarved(oldBytes) && IsCarved(newBytes) && ClassOf(oldBytes) == ClassOf(newBytes)) {
            if (newBytes > oldBytes)
                std::memset(static_cast<char*>(block) + oldBytes, 0, newBytes - oldBytes);
            return block;
        }
        void* moved = Allocate(newBytes);
        if (moved == nullptr)
            return nullptr;
        std::memcpy(moved, block, oldBytes < newBytes ? oldBytes : newBytes);
        Release(block, oldBytes);
        return moved;
    }

private:
    struct FreeChunk {
        void operator()(std::byte* chunk) const { std::free(chunk); }
    };
    using ChunkPtr = std::unique_ptr<std::byte[], FreeChunk>;

    static constexpr std::size_t kGranule = 16;
    static constexpr std::size_t kClasses = 16;
    static constexpr std::size_t kChunkBytes = 64 * 1024;

    static bool IsCarved(std::size_t bytes) { return kCarveBlocks && bytes <= kGranule * kClasses; }
    static std::size_t ClassOf(std::size_t bytes) { return bytes == 0 ? 0 : (bytes - 1) / kGranule; }
    static std::size_t RoundedSize(std::size_t sizeClass) { return (sizeClass + 1) * kGranule; }

    void* Carve(std::size_t bytes)
    {
        if (m_left < bytes) {
            ChunkPtr chunk(static_cast<std::byte*>(std::malloc(kChunkBytes)));
            if (!chunk)
                return nullptr;
            try {
                m_chunks.push_back(std::move(chunk));
            } catch (...) {
                return nullptr;
            }
            m_next = m_chunks.back().get();
            m_left = kChunkBytes;
        }
        void* block = m_next;
        m_next += bytes;
        m_left -= bytes;
        return block;
    }

    std::array<void*, kClasses> m_free{};
    std::vector<ChunkPtr> m_chunks;
    std::byte* m_next = nullptr;
    std::size_t m_left = 0;
};

}  // namespace qvcore
