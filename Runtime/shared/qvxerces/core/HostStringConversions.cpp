#include "core/HostStringConversions.h"

#include <cstdlib>
#include <memory>

#include "core/CQVXML_Exception.h"
#include "core/ModuleAllocator.h"
#include "core/ModuleState.h"

namespace {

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
        created = factory->CreateString(u"", result);
    } else {
        // The factory gets a copy on the runtime heap; it is freed right after
        // the call, whatever the factory answered.
        const std::unique_ptr<WCHAR, RuntimeHeapFree> copy(_wcsdup(text));
        if (!copy)
            throw CQVXML_Exception(QVXML_ERR_OUT_OF_MEMORY);
        created = factory->CreateString(copy.get(), result);
    }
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
    auto buffer = qvx::MakeArray<char>(static_cast<std::size_t>(size) + 1);
    if (WideCharToMultiByte(codePage, 0, text, -1, buffer.get(), size, nullptr, nullptr) < 1)
        return nullptr;  // no half-converted, unterminated text reaches the caller
    buffer[static_cast<std::size_t>(size)] = 0;
    return buffer;
}
