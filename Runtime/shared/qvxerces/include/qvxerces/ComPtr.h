// ComPtr: the one owner of an interface reference. It releases what it holds
// when it goes out of scope, exceptions included.
#pragma once

#include <utility>

template <class T>
class ComPtr {
public:
    ComPtr() noexcept = default;
    // Adopts a reference that the caller already owns.
    explicit ComPtr(T* adopted) noexcept : m_pointer(adopted) {}
    ComPtr(const ComPtr& other) noexcept : m_pointer(other.m_pointer)
    {
        if (m_pointer)
            m_pointer->AddRef();
    }
    ComPtr(ComPtr&& other) noexcept : m_pointer(std::exchange(other.m_pointer, nullptr)) {}
    ~ComPtr() { Reset(); }

    ComPtr& operator=(ComPtr other) noexcept
    {
        std::swap(m_pointer, other.m_pointer);
        return *this;
    }

    // Takes a new reference on pointer.
    static ComPtr Share(T* pointer) noexcept
    {
        if (pointer)
            pointer->AddRef();
        return ComPtr(pointer);
    }

    T* Get() const noexcept { return m_pointer; }
    T* operator->() const noexcept { return m_pointer; }
    explicit operator bool() const noexcept { return m_pointer != nullptr; }

    // For out-parameters: releases what is held and gives the slot to fill.
    T** Receive() noexcept
    {
        Reset();
        return &m_pointer;
    }
    // Hands the reference to the caller.
    T* Detach() noexcept { return std::exchange(m_pointer, nullptr); }
    void Reset() noexcept
    {
        if (T* old = std::exchange(m_pointer, nullptr))
            old->Release();
    }

private:
    T* m_pointer = nullptr;
};
