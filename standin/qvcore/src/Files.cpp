#include <string>

#include "qvcore/qvcore.h"

QVCORE_API HFILE QVCORE_OpenFile(const WCHAR* path, OFSTRUCT* status, std::uint32_t style)
{
    OFSTRUCT ignored{};
    if (status == nullptr)
        status = &ignored;
    // The HFILE calls take ANSI names, so the path goes through the ANSI code
    // page (characters it lacks get their best fit, as on Windows).
    const int bytes = path != nullptr ? WideCharToMultiByte(CP_ACP, 0, path, -1, nullptr, 0, nullptr, nullptr) : 0;
    if (bytes < 1) {
        *status = OFSTRUCT{};
        status->nErrCode = 2;
        return HFILE_ERROR;
    }
    std::string name(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_ACP, 0, path, -1, name.data(), bytes, nullptr, nullptr);
    // A relative name, such as a bare file name, is found from the current
    // folder.
    return OpenFile(name.c_str(), status, style);
}
