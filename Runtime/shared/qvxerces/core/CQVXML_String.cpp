#include "core/CQVXML_String.h"

#include <algorithm>
#include <new>

#include <xercesc/framework/MemoryManager.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include "core/ModuleAllocator.h"

XERCES_CPP_NAMESPACE_USE

// The buffer's header; the text (length + 1 code units, the last one NUL)
// follows it directly.
struct CQVXML_String::Buffer {
    std::uint64_t length;
    volatile ULONG shareCount;

    XMLCh* Text() noexcept { return reinterpret_cast<XMLCh*>(this + 1); }
};

namespace {

std::uint64_t CountCodeUnits(const XMLCh* text) noexcept
{
    std::uint64_t count = 0;
    while (text[count] != 0)
        ++count;
    return count;
}

}  // namespace

CQVXML_String::CQVXML_String(const CQVXML_String& other) noexcept { Share(other.m_buffer); }

CQVXML_String::CQVXML_String(const XMLCh* text) { *this = text; }

CQVXML_String::~CQVXML_String() { Release(); }

CQVXML_String& CQVXML_String::operator=(const CQVXML_String& other) noexcept
{
    if (this == &other)
        return *this;
    // Take the new share before giving up the old one, so that two handles on
    // one buffer never drop it in between.
    Buffer* const shared = other.m_buffer;
    if (shared)
        InterlockedIncrement(&shared->shareCount);
    Release();
    m_buffer = shared;
    return *this;
}

CQVXML_String& CQVXML_String::operator=(const XMLCh* text)
{
    if (IsEmpty(text)) {
        Release();
        return *this;
    }
    Assign(text, CountCodeUnits(text));
    return *this;
}

CQVXML_String& CQVXML_String::operator+=(const CQVXML_String& other)
{
    Append(other);
    return *this;
}

void CQVXML_String::Assign(const XMLCh* text, std::uint64_t length)
{
    if (text == nullptr || length == 0) {
        Release();
        return;
    }
    // The new buffer is filled before the old one is released, so a text that
    // lies inside this handle's own buffer is copied intact.
    Buffer* const buffer = NewBuffer(length);
    std::copy_n(text, length, buffer->Text());
    buffer->Text()[length] = 0;
    Release();
    m_buffer = buffer;
}

void CQVXML_String::Append(const CQVXML_String& other)
{
    if (other.m_buffer == nullptr)
        return;
    if (m_buffer == nullptr) {
        Share(other.m_buffer);
        return;
    }
    // Both texts are copied before this handle lets go of its buffer, so
    // appending a handle to itself works, and handles that shared the old
    // buffer keep the old text.
    const std::uint64_t ownLength = m_buffer->length;
    const std::uint64_t otherLength = other.m_buffer->length;
    Buffer* const buffer = NewBuffer(ownLength + otherLength);
    XMLCh* const text = buffer->Text();
    std::copy_n(m_buffer->Text(), ownLength, text);
    std::copy_n(other.m_buffer->Text(), otherLength, text + ownLength);
    text[ownLength + otherLength] = 0;
    Release();
    m_buffer = buffer;
}

bool CQVXML_String::Equals(const XMLCh* text) const noexcept
{
    if (IsEmpty(text))
        return m_buffer == nullptr;
    if (m_buffer == nullptr)
        return false;
    const XMLCh* own = m_buffer->Text();
    for (;; ++own, ++text) {
        if (*own != *text)
            return false;
        if (*own == 0)
            return true;
    }
}

bool CQVXML_String::IsEmpty() const noexcept { return m_buffer == nullptr || m_buffer->length == 0; }

bool CQVXML_String::IsEmpty(const XMLCh* text) noexcept { return text == nullptr || text[0] == 0; }

std::uint64_t CQVXML_String::Length() const noexcept { return m_buffer ? m_buffer->length : 0; }

const XMLCh* CQVXML_String::Pointer() const noexcept { return m_buffer ? m_buffer->Text() : nullptr; }

void CQVXML_String::Release() noexcept
{
    Buffer* const buffer = m_buffer;
    m_buffer = nullptr;
    if (buffer && InterlockedDecrement(&buffer->shareCount) == 0)
        XMLPlatformUtils::fgMemoryManager->deallocate(buffer);
}

std::uint32_t CQVXML_String::ShareCount() const noexcept
{
    return m_buffer ? InterlockedRead(&m_buffer->shareCount) : 0;
}

CQVXML_String::Buffer* CQVXML_String::NewBuffer(std::uint64_t length)
{
    qvx::CheckAllocation();
    constexpr std::uint64_t maxLength = (SIZE_MAX - sizeof(Buffer)) / sizeof(XMLCh) - 1;
    if (length > maxLength)
        throw std::bad_alloc();
    void* block = nullptr;
    try {
        block = XMLPlatformUtils::fgMemoryManager->allocate(sizeof(Buffer) + (length + 1) * sizeof(XMLCh));
    } catch (const OutOfMemoryException&) {
        // The module has one out-of-memory exception.
        throw std::bad_alloc();
    }
    return new (block) Buffer{length, 1};
}

void CQVXML_String::Share(Buffer* buffer) noexcept
{
    if (buffer)
        InterlockedIncrement(&buffer->shareCount);
    m_buffer = buffer;
}
