// The encoding exports: the supported encodings and the test against them,
// the default encoding and the encoding of the system's ANSI code page.
#include <algorithm>
#include <cstddef>
#include <iterator>

#include "core/CQVXML_String.h"
#include "core/HostStringConversions.h"
#include "core/MethodGuard.h"
#include "core/ModuleState.h"
#include "core/Owners.h"
#include "qvxerces/QVXMLExports.h"
#include "services/SupportedEncodings.h"

namespace {

constexpr WCHAR kDefaultEncoding[] = QV_TEXT("UTF-16LE");
// The answer whenever the ANSI code page gives no better name.
constexpr WCHAR kFallbackAnsiEncoding[] = QV_TEXT("UTF-8");

// The registry's charset values are read into this many bytes.
constexpr DWORD kCharsetBufferBytes = 1024;

// A charset value of the MIME database key. The buffer has room for one more
// character than is offered to the registry, so the text read is always
// terminated, even when the stored value is not.
struct CharsetText {
    WCHAR text[kCharsetBufferBytes / sizeof(WCHAR) + 1] = {};

    // False when the value cannot be read or its text is empty: an empty
    // value names no encoding, so it counts as missing.
    bool Read(HKEY key, const WCHAR* valueName) noexcept
    {
        DWORD bytes = kCharsetBufferBytes;
        if (RegQueryValueExW(key, valueName, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &bytes) != ERROR_SUCCESS)
            return false;
        text[std::min(bytes, kCharsetBufferBytes) / sizeof(WCHAR)] = 0;
        return text[0] != 0;
    }
};

bool IsSupportedEncoding(const CQVXML_String& name) noexcept
{
    if (name.IsEmpty())
        return false;
    for (const XMLCh* entry : g_SupportedEncodings)
        if (name.Equals(entry))
            return true;
    return false;
}

}  // namespace

QVXML_API HRESULT QV_GetSupportedEncodings(IQV_HostString** encodings, ULONG* count)
{
    ULONG made = 0;
    if (!encodings) {
        made = kSupportedEncodingCount;
    } else {
        // A host string that cannot be made (no factory, no memory, the
        // factory failed) ends the list; those made belong to the caller.
        GuardExport(S_OK, [&] {
            for (const XMLCh* name : g_SupportedEncodings) {
                CreateHostString(name, &encodings[made]);
                ++made;
            }
            return S_OK;
        });
    }
    if (count)
        *count = made;
    return S_OK;
}

QVXML_API HRESULT QV_IsEncodingSupported(IQV_HostString* name, ULONG* supported)
{
    if (!name || !supported) {
        if (supported)
            *supported = 0;
        return E_POINTER;
    }
    *supported = 0;
    return GuardExport(E_FAIL, [&] {
        CQVXML_String text;
        ReadHostString(name, &text);
        *supported = IsSupportedEncoding(text) ? 1 : 0;
        return S_OK;
    });
}

QVXML_API HRESULT QV_GetDefaultEncoding(IQV_HostString** encoding)
{
    const ComPtr<IQV_ObjectFactory> factory = ObjectFactoryReference();
    if (!factory)
        return E_FAIL;
    return GuardExport(E_FAIL, [&] { return factory->CreateString(kDefaultEncoding, encoding); });
}

QVXML_API HRESULT QV_GetAnsiEncoding(IQV_HostString** encoding)
{
    const ComPtr<IQV_ObjectFactory> factory = ObjectFactoryReference();
    if (!factory)
        return E_FAIL;
    return GuardExport(E_FAIL, [&] {
        const UINT codePage = GetACP();
        CPINFO info{};
        GetCPInfo(codePage, &info);
        if (info.MaxCharSize == 1)
            return factory->CreateString(kFallbackAnsiEncoding, encoding);

        WCHAR keyName[64];
        wnsprintfW(keyName, static_cast<int>(std::size(keyName)), QV_TEXT("MIME\\Database\\Codepage\\%d"),
                   static_cast<int>(codePage));
        RegistryKeyOwner key;
        if (RegOpenKeyExW(HKEY_CLASSES_ROOT, keyName, 0, KEY_READ, key.Receive()) != ERROR_SUCCESS)
            return factory->CreateString(kFallbackAnsiEncoding, encoding);

        // The value's type is not looked at. The key is closed only after the
        // host string is made.
        CharsetText charset;
        if (charset.Read(key.Get(), QV_TEXT("BodyCharset")) || charset.Read(key.Get(), QV_TEXT("WebCharset")))
            return factory->CreateString(charset.text, encoding);
        return factory->CreateString(kFallbackAnsiEncoding, encoding);
    });
}
