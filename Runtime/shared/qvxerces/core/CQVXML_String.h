// CQVXML_String: the module's text value, a handle on an immutable,
// reference-counted buffer of XMLCh text from Xerces' memory manager.
// Copies share one buffer; only assignment from raw text and appending make a
// new one. The empty text owns no buffer, and its Pointer() is null.
// Operations that make a buffer throw std::bad_alloc when memory runs out and
// then leave the handle as it was; they need Xerces to be initialised.
#pragma once

#include <cstdint>

#include <xercesc/util/XercesDefs.hpp>

#include "qvplatform/platform.h"

class CQVXML_String {
public:
    CQVXML_String() noexcept = default;
    CQVXML_String(const CQVXML_String& other) noexcept;
    CQVXML_String(const XMLCh* text);  // NOLINT(google-explicit-constructor): texts convert freely
    ~CQVXML_String();

    CQVXML_String& operator=(const CQVXML_String& other) noexcept;
    CQVXML_String& operator=(const XMLCh* text);
    CQVXML_String& operator+=(const CQVXML_String& other);

    void Append(const CQVXML_String& other);
    bool Equals(const XMLCh* text) const noexcept;
    bool IsEmpty() const noexcept;
    static bool IsEmpty(const XMLCh* text) noexcept;
    std::uint64_t Length() const noexcept;
    const XMLCh* Pointer() const noexcept;
    operator const XMLCh*() const noexcept { return Pointer(); }  // NOLINT(google-explicit-constructor)
    void Release() noexcept;

    // Assigns exactly `length` code units of text (which need not be
    // terminated); a length of 0 leaves the handle empty.
    void Assign(const XMLCh* text, std::uint64_t length);

    // The share count of the buffer, 0 for the empty handle (for tests).
    std::uint32_t ShareCount() const noexcept;

private:
    struct Buffer;
    static Buffer* NewBuffer(std::uint64_t length);
    void Share(Buffer* buffer) noexcept;

    Buffer* m_buffer = nullptr;
};
