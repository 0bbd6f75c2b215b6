/*
 * Host strings are made by the registered factory and read by assignment to a handle, and a
 * failure there is thrown. The ANSI conversions answer null for text they cannot convert. They ask
 * Windows for the size first, then fill a buffer from the module's allocator. WideToAnsi accepts
 * substituted characters, while WideToAnsiFileName tests the name before, during and after its
 * conversion and gives up at the first difference.
 */
#include "core/HostStringConversions.h"

#include <cstdlib>
#include <memory>
#include <string_view>

#include "core/CQVXML_Exception.h"
#include "core/ModuleAllocator.h"
#include "core/ModuleState.h"

namespace {

// _wcsdup allocates with malloc, so its copy must go back through free, not delete.
struct RuntimeHeapFree {
    void operator()(WCHAR* text) const noexcept { std::free(text); }
};

}  // namespace

int CreateHostString(const XMLCh* text, IQV_HostString** result)
{
    if (result == nullptr)
        throw CQVXML_Exception(QVXML_ERR_INVALID_HOST_STRING);
    const ComPtr<IQV_ObjectFactory> factory = ObjectFactoryReference();
    if (!factory)
        throw CQVXML_Exception(QVXML_ERR_NO_OBJECT_FACTORY);

    HRESULT created = S_OK;
    if (text == nullptr) {
        created = factory->CreateString(QV_TEXT(""), result);
    } else {
        // The factory gets a copy on the runtime heap; it is freed right after
        // the call, whatever the factory answered.
        const std::unique_ptr<WCHAR, RuntimeHeapFree> copy(_wcsdup(text));
        if (!copy)
            throw CQVXML_Exception(QVXML_ERR_OUT_OF_MEMORY);
        created = factory->CreateString(copy.get(), result);
    }
    // Only failure codes throw; any other success code counts as created. The return value is 0 on
    // each normal return, so callers learn of a failure by the exception alone.
    if (FAILED(created))
        throw CQVXML_Exception(QVXML_ERR_STRING_CREATION);
    return 0;
}

int ReadHostString(IQV_HostString* hostString, CQVXML_String* target)
{
    if (target == nullptr)
        throw CQVXML_Exception(QVXML_ERR_INVALID_HOST_STRING);
    if (hostString == nullptr) {
        target->Release();
        return 0;
    }
    // Starts null because GetText's result is not looked at: if the call leaves text alone, the
    // target is assigned null rather than an indeterminate pointer.
    const WCHAR* text = nullptr;
    hostString->GetText(&text);
    *target = text;
    return 0;
}

AnsiText WideToAnsi(const WCHAR* text)
{
    if (text == nullptr)
        return nullptr;
    const UINT codePage = GetACP();
    // The length -1 counts the terminator, so n includes it.
    const int size = WideCharToMultiByte(codePage, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size < 1)
        return nullptr;
    // For "abc" in a single-byte code page, size is 4 with the terminator, the buffer has 5 bytes,
    // and the last line zeroes index 4.
    auto buffer = qvx::MakeArray<char>(static_cast<std::size_t>(size) + 1);
    if (WideCharToMultiByte(codePage, 0, text, -1, buffer.get(), size, nullptr, nullptr) < 1)
        return nullptr;  // no half-converted, unterminated text reaches the caller
    buffer[static_cast<std::size_t>(size)] = 0;
    return buffer;
}

namespace {

bool IsAsciiLetter(WCHAR c) noexcept
{
    return (c >= QV_TEXT('a') && c <= QV_TEXT('z')) || (c >= QV_TEXT('A') && c <= QV_TEXT('Z'));
}

bool HoldsReservedCharacter(const WCHAR* name) noexcept
{
    for (std::size_t index = 0; name[index]; ++index) {
        switch (name[index]) {
        case QV_TEXT('?'):
        case QV_TEXT('*'):
        case QV_TEXT('<'):
        case QV_TEXT('>'):
        case QV_TEXT('|'):
        case QV_TEXT('"'):
            return true;
        case QV_TEXT(':'):
            // A colon passes only at index 1 after an ASCII letter: "C:\a.xml" is accepted, while
            // "1:a", "ab:c" and ":a" are reserved.
            if (index != 1 || !IsAsciiLetter(name[0]))
                return true;
            break;
        default:
            break;
        }
    }
    return false;
}

// Whether text, converted back from the code page, is name again.
bool ReadsBackAs(UINT codePage, const char* text, const WCHAR* name)
{
    // MB_ERR_INVALID_CHARS makes a malformed byte sequence fail here instead of being replaced
    // silently.
    const int size = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
    if (size < 1)
        return false;
    auto wide = qvx::MakeArray<WCHAR>(static_cast<std::size_t>(size));
    if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text, -1, wide.get(), size) != size)
        return false;
    return WideStringView(wide.get()) == WideStringView(name);
}

}  // namespace

AnsiText WideToAnsiFileName(const WCHAR* name)
{
    if (name == nullptr || HoldsReservedCharacter(name))
        return nullptr;
    const UINT codePage = GetACP();
    // UTF-8 takes neither the flag nor the default-character report; the
    // round trip below catches what it replaces.
    const bool utf8 = codePage == CP_UTF8;
    // Without this flag a character may become a lookalike, as U+0100 becomes "A" in code page
    // 1252, and the name would mean another file. With it, such a character sets usedDefault.
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* const usedDefaultReport = utf8 ? nullptr : &usedDefault;
    const int size = WideCharToMultiByte(codePage, flags, name, -1, nullptr, 0, nullptr, usedDefaultReport);
    if (size < 1 || usedDefault)
        return nullptr;
    auto buffer = qvx::MakeArray<char>(static_cast<std::size_t>(size) + 1);
    if (WideCharToMultiByte(codePage, flags, name, -1, buffer.get(), size, nullptr, usedDefaultReport) != size ||
        usedDefault)
        return nullptr;
    buffer[static_cast<std::size_t>(size)] = 0;
    // Under UTF-8 this is the check that finds a lone surrogate: 0xD800 is written as U+FFFD,
    // which reads back as a different text.
    if (!ReadsBackAs(codePage, buffer.get(), name))
        return nullptr;
    return buffer;
}
