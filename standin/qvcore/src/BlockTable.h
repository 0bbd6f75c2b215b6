// The live blocks of one pool and their sizes: an open-addressing table keyed
// by address. A node-based map costs an allocation and a few scattered reads
// per block, which came to most of an import's time once a pool held millions
// of blocks; here each block is one slot, found in one probe run, and removal
// shifts the run back instead of leaving tombstones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

namespace qvcore {

class BlockTable {
public:
    // False, with the table unchanged, when it could not grow.
    bool Insert(void* block, std::size_t bytes)
    {
        if ((m_count + 1) * 2 > Capacity() && !Grow())
            return false;
        Place(block, bytes);
        ++m_count;
        return true;
    }

    // The recorded size of block, or null when the table does not hold it.
    std::size_t* Find(const void* block)
    {
        if (m_count == 0)
            return nullptr;
        for (std::size_t index = Home(block);; index = Next(index)) {
            Slot& slot = m_slots[index];
            if (slot.block == block)
                return &slot.bytes;
            if (slot.block == nullptr)
                return nullptr;
        }
    }

    // Removes block, which the table must hold.
    void Erase(const void* block)
    {
        std::size_t hole = Home(block);
        while (m_slots[hole].block != block)
            hole = Next(hole);
        // Each later entry of the run moves into the hole unless its home lies
        // cyclically after the hole and at or before its own place.
        for (std::size_t index = Next(hole); m_slots[index].block != nullptr; index = Next(index)) {
            const std::size_t home = Home(m_slots[index].block);
            const bool staysPut = hole <= index ? (hole < home && home <= index) : (hole < home || home <= index);
            if (!staysPut) {
                m_slots[hole] = m_slots[index];
                hole = index;
            }
        }
        m_slots[hole] = Slot{};
        --m_count;
    }

    std::size_t Size() const { return m_count; }

    template <class Visit>
    void ForEach(Visit visit) const
    {
        for (std::size_t index = 0; index < Capacity(); ++index)
            if (m_slots[index].block != nullptr)
                visit(m_slots[index].block, m_slots[index].bytes);
    }

private:
    struct Slot {
        void* block = nullptr;
        std::size_t bytes = 0;
    };

    static constexpr unsigned kInitialBits = 4;

    std::size_t Capacity() const { return m_slots ? std::size_t{1} << m_bits : 0; }
    std::size_t Next(std::size_t index) const { return (index + 1) & (Capacity() - 1); }
    // Fibonacci hashing of the address without its alignment bits.
    std::size_t Home(const void* block) const
    {
        const auto key = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(block) >> 4);
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - m_bits));
    }

    void Place(void* block, std::size_t bytes)
    {
        std::size_t index = Home(block);
        while (m_slots[index].block != nullptr)
            index = Next(index);
        m_slots[index] = Slot{block, bytes};
    }

    bool Grow()
    {
        const unsigned bits = m_slots ? m_bits + 1 : kInitialBits;
        std::unique_ptr<Slot[]> slots(new (std::nothrow) Slot[std::size_t{1} << bits]);
        if (!slots)
            return false;
        std::unique_ptr<Slot[]> old = std::exchange(m_slots, std::move(slots));
        const std::size_t oldCapacity = old ? std::size_t{1} << m_bits : 0;
        m_bits = bits;
        for (std::size_t index = 0; index < oldCapacity; ++index)
            if (old[index].block != nullptr)
                Place(old[index].block, old[index].bytes);
        return true;
    }

    std::unique_ptr<Slot[]> m_slots;
    unsigned m_bits = 0;
    std::size_t m_count = 0;
};

}  // namespace qvcore
