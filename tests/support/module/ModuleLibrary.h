// The module loaded as the host loads it: dlopen, exports by name. Unload
// checks that the library really left the process, so that the next Load runs
// the module's process attach (and its static initialisers) again.
//
//   ModuleLibrary module;
//   ASSERT_TRUE(module.Load());
//   module->QV_SetObjectFactory(&factory);
//   ...
//   EXPECT_TRUE(module.Unload());
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "qvxerces/QVXMLExports.h"

// Every export of the module's list (qvxerces/QVXMLExportList.h), as X(name).
// The list hands each entry to "X QVX_EXPORT_NAME", which leaves "X (name)";
// QVX_EXPORT_EXPAND scans that once more, and X is called with the name alone.
#define QVX_MODULE_EXPORTS(X) QVX_EXPORT_EXPAND(QVXML_EXPORT_LIST(X QVX_EXPORT_NAME))
#define QVX_EXPORT_NAME(name, result, parameters) (name)
#define QVX_EXPORT_EXPAND(...) __VA_ARGS__

namespace qvx::test {

// The exports, each a function pointer of its PFN_ type named like the export.
struct ModuleExports {
#define QVX_DECLARE_EXPORT(name) PFN_##name name = nullptr;
    QVX_MODULE_EXPORTS(QVX_DECLARE_EXPORT)
#undef QVX_DECLARE_EXPORT
};

class ModuleLibrary {
public:
    // The module that the build made (QVX_MODULE_PATH).
    static const char* DefaultPath();
    // True while the library at path is loaded in this process.
    static bool IsResident(const std::string& path);

    explicit ModuleLibrary(std::string path = DefaultPath());
    // Unloads without the checks of Unload when still loaded.
    ~ModuleLibrary();
    ModuleLibrary(const ModuleLibrary&) = delete;
    ModuleLibrary& operator=(const ModuleLibrary&) = delete;

    // Loads and resolves every export. Fails when the library is already
    // loaded (its attach would not run again), cannot be loaded, or lacks an
    // export; nothing stays loaded then.
    ::testing::AssertionResult Load();
    // dlclose, then fails when the library is still in the process.
    ::testing::AssertionResult Unload();

    bool IsLoaded() const { return m_handle != nullptr; }
    const std::string& Path() const { return m_path; }
    // The resolved exports; all null while not loaded.
    const ModuleExports& Exports() const { return m_exports; }
    const ModuleExports* operator->() const { return &m_exports; }
    // Any other symbol by name, or null.
    void* Symbol(const char* name) const;
    // The full name of the loaded library's file, as the module finds its own.
    WideString FileName() const;

private:
    std::string m_path;
    void* m_handle = nullptr;
    ModuleExports m_exports;
};

}  // namespace qvx::test
