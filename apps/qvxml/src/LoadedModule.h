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

    // The path as given to the loader.
    const std::string& Path() const { return m_path; }
    // The full name of the file that the loader loaded, as UTF-8.
    std::string FileName() const;
    // The version that the module's version information names ("1.0.0.0"),
    // or empty when the system gives no way to read it.
    std::string Version() const;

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
