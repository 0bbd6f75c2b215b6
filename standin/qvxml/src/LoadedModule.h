// The module loaded through the dynamic loader, with the exports that qvxml
// calls resolved by name.
#pragma once

#include <string>

#include "qvxerces/QVXMLExports.h"

namespace qvxml {

class LoadedModule {
public:
    LoadedModule() = default;
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;
    ~LoadedModule();

    // Loads the module and resolves every export; on failure gives false and
    // a message naming what went wrong.
    bool Load(const std::string& path, std::string& error);
    void Unload();

    const std::string& Path() const { return m_path; }

    PFN_QV_SetObjectFactory QV_SetObjectFactory = nullptr;
    PFN_DllCanUnloadNow DllCanUnloadNow = nullptr;
    PFN_QV_GetSupportedEncodings QV_GetSupportedEncodings = nullptr;
    PFN_QV_GetDefaultEncoding QV_GetDefaultEncoding = nullptr;
    PFN_QV_GetAnsiEncoding QV_GetAnsiEncoding = nullptr;
    PFN_QV_GetLocale QV_GetLocale = nullptr;
    PFN_QV_StringToFileEncoded QV_StringToFileEncoded = nullptr;

private:
    void* m_handle = nullptr;
    std::string m_path;
};

}  // namespace qvxml
