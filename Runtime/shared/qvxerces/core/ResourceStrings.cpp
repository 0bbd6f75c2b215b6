#include "core/ResourceStrings.h"

#include "core/ModuleState.h"

std::int32_t LoadResourceString(std::uint32_t id, CQVXML_String& target)
{
    // A buffer size of 0 gives a read-only pointer into the resource itself.
    const WCHAR* text = nullptr;
    const int length = LoadStringW(g_hModule, id, reinterpret_cast<LPWSTR>(&text), 0);
    if (length < 1 || text == nullptr)
        return -1;
    target.Assign(text, static_cast<std::uint64_t>(length));
    return 0;
}
