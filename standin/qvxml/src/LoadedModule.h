// The module loaded through the dynamic loader, with every export resolved by
// name.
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

    // Every export of the module's list, each a pointer named like the export;
    // all null while not loaded.
#define QVXML_DECLARE_EXPORT_POINTER(name, result, parameters) PFN_##name name = nullptr;
    QVXML_EXPORT_LIST(QVXML_DECLARE_EXPORT_POINTER)
#undef QVXML_DECLARE_EXPORT_POINTER

private:
    void* m_handle = nullptr;
    std::string m_path;
};

}  // namespace qvxml
