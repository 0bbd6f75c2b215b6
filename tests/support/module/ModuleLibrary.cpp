/*
 * Opens a shared library by path, fills a table of function pointers from its exported names and
 * closes it again, giving each outcome as a gtest assertion result. A null m_handle means not
 * loaded, and m_exports holds resolved pointers just while the handle is set. Load and Unload both
 * ask IsResident, so a copy left in the process is noticed on either side of a load.
 */
#include "ModuleLibrary.h"

#include "qvhost/SharedLibrary.h"

namespace qvx::test {

const char* ModuleLibrary::DefaultPath() { return QVX_MODULE_PATH; }

bool ModuleLibrary::IsResident(const std::string& path) { return qvhost::IsLibraryResident(path); }

ModuleLibrary::ModuleLibrary(std::string path) : m_path(std::move(path)) {}

ModuleLibrary::~ModuleLibrary()
{
    if (m_handle != nullptr)
        qvhost::CloseLibrary(m_handle);
}

::testing::AssertionResult ModuleLibrary::Load()
{
    if (m_handle != nullptr)
        return ::testing::AssertionFailure() << m_path << " is loaded already by this ModuleLibrary";
    if (IsResident(m_path))
        return ::testing::AssertionFailure() << m_path
                                             << " is still loaded in the process, so its attach would not run "
                                                "again (an earlier load was not unloaded)";
    m_handle = qvhost::OpenLibrary(m_path);
    if (m_handle == nullptr)
        return ::testing::AssertionFailure() << "cannot load " << m_path << ": " << qvhost::LibraryError();
    std::string missing;
// The list expands this once per export, so one pass gathers every absent name, parted by commas,
// instead of stopping at the first.
#define QVX_RESOLVE_EXPORT(name)                                                           \
    m_exports.name = reinterpret_cast<PFN_##name>(qvhost::LibrarySymbol(m_handle, #name)); \
    if (m_exports.name == nullptr)                                                         \
        missing += missing.empty() ? #name : ", " #name;
    QVX_MODULE_EXPORTS(QVX_RESOLVE_EXPORT)
#undef QVX_RESOLVE_EXPORT
    if (!missing.empty()) {
        qvhost::CloseLibrary(m_handle);
        m_handle = nullptr;
        // The exports that did resolve point into the library just closed, so the whole table is
        // cleared with the handle.
        m_exports = {};
        return ::testing::AssertionFailure() << m_path << " does not export " << missing;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ModuleLibrary::Unload()
{
    if (m_handle == nullptr)
        return ::testing::AssertionFailure() << m_path << " is not loaded";
    const bool closed = qvhost::CloseLibrary(m_handle);
    // Cleared before the result is looked at, so after a failed close the destructor does not
    // close the same handle a second time.
    m_handle = nullptr;
    m_exports = {};
    if (!closed)
        return ::testing::AssertionFailure() << "closing " << m_path << " failed: " << qvhost::LibraryError();
    if (IsResident(m_path))
        return ::testing::AssertionFailure()
               << m_path
               << " stayed loaded after it was closed (a unique symbol, a thread-local with a "
                  "destructor or another open handle keeps it)";
    return ::testing::AssertionSuccess();
}

WideString ModuleLibrary::FileName() const { return qvhost::LibraryFileName(m_handle, m_path); }

void* ModuleLibrary::Symbol(const char* name) const
{
    return m_handle != nullptr ? qvhost::LibrarySymbol(m_handle, name) : nullptr;
}

}  // namespace qvx::test
