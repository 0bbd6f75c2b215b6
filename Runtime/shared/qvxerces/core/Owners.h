// The owners of the module's references and buffers: each releases what it
// holds when it goes out of scope, exceptions included, so no path leaks.
//
//   ComPtr<IQV_HostString> name;                 // an interface reference
//   factory->CreateString(QV_TEXT("x"), name.Receive());
//   PoolOwner pool(QVCORE_PoolCreate(0));         // a QVCORE pool
//   PoolText copy(pool.Get(), QVCORE_PoolDupString(pool.Get(), text, 0));
//   RegistryKeyOwner key;                         // an open registry key
//   RegOpenKeyExW(HKEY_CLASSES_ROOT, path, 0, KEY_READ, key.Receive());
//   XercesOwner<XMLFormatter> formatter(new XMLFormatter(...));
//   const CriticalSectionLock lock(section);      // a held lock
#pragma once

#include <memory>
#include <utility>

#include "qvcore/qvcore.h"
#include "qvplatform/platform.h"
#include "qvxerces/ComPtr.h"

// A QVCORE pool, destroyed with every block still in it.
class PoolOwner {
public:
    PoolOwner() noexcept = default;
    explicit PoolOwner(QVCORE_POOL adopted) noexcept : m_pool(adopted) {}
    PoolOwner(PoolOwner&& other) noexcept : m_pool(std::exchange(other.m_pool, nullptr)) {}
    PoolOwner& operator=(PoolOwner&& other) noexcept
    {
        Reset(std::exchange(other.m_pool, nullptr));
        return *this;
    }
    ~PoolOwner() { Reset(); }

    QVCORE_POOL Get() const noexcept { return m_pool; }
    explicit operator bool() const noexcept { return m_pool != nullptr; }
    void Reset(QVCORE_POOL pool = nullptr) noexcept
    {
        if (QVCORE_POOL old = std::exchange(m_pool, pool))
            QVCORE_PoolDestroy(old);
    }

private:
    QVCORE_POOL m_pool = nullptr;
};

// A block or text in a QVCORE pool that the owner does not own; freed back to
// that pool. The pool must outlive it.
template <class T>
class PoolBlock {
public:
    PoolBlock() noexcept = default;
    PoolBlock(QVCORE_POOL pool, T* adopted) noexcept : m_pool(pool), m_block(adopted) {}
    PoolBlock(PoolBlock&& other) noexcept : m_pool(other.m_pool), m_block(std::exchange(other.m_block, nullptr)) {}
    PoolBlock& operator=(PoolBlock&& other) noexcept
    {
        Reset();
        m_pool = other.m_pool;
        m_block = std::exchange(other.m_block, nullptr);
        return *this;
    }
    ~PoolBlock() { Reset(); }

    T* Get() const noexcept { return m_block; }
    explicit operator bool() const noexcept { return m_block != nullptr; }
    void Reset() noexcept
    {
        if (T* old = std::exchange(m_block, nullptr))
            QVCORE_PoolFree(m_pool, old);
    }

private:
    QVCORE_POOL m_pool = nullptr;
    T* m_block = nullptr;
};

// A wide text copied into a QVCORE pool.
using PoolText = PoolBlock<WCHAR>;

// An open registry key, closed when the owner goes.
class RegistryKeyOwner {
public:
    RegistryKeyOwner() noexcept = default;
    ~RegistryKeyOwner() { Reset(); }
    RegistryKeyOwner(const RegistryKeyOwner&) = delete;
    RegistryKeyOwner& operator=(const RegistryKeyOwner&) = delete;

    // For the out-parameter of RegOpenKeyExW and RegCreateKeyExW.
    HKEY* Receive() noexcept
    {
        Reset();
        return &m_key;
    }
    HKEY Get() const noexcept { return m_key; }
    void Reset() noexcept
    {
        if (HKEY old = std::exchange(m_key, nullptr))
            RegCloseKey(old);
    }

private:
    HKEY m_key = nullptr;
};

// An object made by Xerces' or the module's operator new (Xerces' XMemory
// classes included), deleted as such.
template <class T>
using XercesOwner = std::unique_ptr<T>;

// A narrow text made by WideToAnsi, freed with delete[].
using AnsiText = std::unique_ptr<char[]>;

// Holds a critical section for the length of a scope.
class CriticalSectionLock {
public:
    explicit CriticalSectionLock(CRITICAL_SECTION& section) noexcept : m_section(section)
    {
        EnterCriticalSection(&m_section);
    }
    ~CriticalSectionLock() { LeaveCriticalSection(&m_section); }
    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

private:
    CRITICAL_SECTION& m_section;
};
