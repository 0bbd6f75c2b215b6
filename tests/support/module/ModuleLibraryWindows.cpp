// The module loader on Windows: LoadLibrary, GetProcAddress and FreeLibrary.
#include "ModuleLibrary.h"

namespace qvx::test {

namespace {

// Words the calling thread's last error as a number, such as "system error 126" for a module that
// was not found. Call it before another system call can replace that value.
std::string LoaderError()
{
    return "system error " + std::to_string(GetLastError());
}

HMODULE AsModule(void* handle) { return static_cast<HMODULE>(handle); }

}  // namespace

const char* ModuleLibrary::DefaultPath() { return QVX_MODULE_PATH; }

bool ModuleLibrary::IsResident(const std::string& path)
{
    // GetModuleHandleA does not raise the module's reference count, so asking does not itself keep
    // the library loaded.
    return GetModuleHandleA(path.c_str()) != nullptr;
}

ModuleLibrary::ModuleLibrary(std::string path) : m_path(std::move(path)) {}

ModuleLibrary::~ModuleLibrary()
{
    if (m_handle != nullptr)
        FreeLibrary(AsModule(m_handle));
}

::testing::AssertionResult ModuleLibrary::Load()
{
    if (m_handle != nullptr)
        return ::testing::AssertionFailure() << m_path << " is loaded already by this ModuleLibrary";
    // LoadLibrary on a loaded module only raises its count, and DllMain gets no new process
    // attach.
    if (IsResident(m_path))
        return ::testing::AssertionFailure() << m_path
                                             << " is still loaded in the process, so its attach would not run "
                                                "again (an earlier load was not unloaded)";
    m_handle = LoadLibraryA(m_path.c_str());
    if (m_handle == nullptr)
        return ::testing::AssertionFailure() << "cannot load " << m_path << ": " << LoaderError();
    std::string missing;
// Sets one member of the table for each export and gathers the missing names, separated by commas.
// The cast passes through void* because FARPROC and the PFN_ type are different function pointer
// types.
#define QVX_RESOLVE_EXPORT(name)                                                                   \
    m_exports.name = reinterpret_cast<PFN_##name>(reinterpret_cast<void*>(GetProcAddress(AsModule(m_handle), #name))); \
    if (m_exports.name == nullptr)                                                                \
        missing += missing.empty() ? #name : ", " #name;
    QVX_MODULE_EXPORTS(QVX_RESOLVE_EXPORT)
#undef QVX_RESOLVE_EXPORT
    if (!missing.empty()) {
        // Gives back the reference taken above; with the handle cleared, the destructor will not
        // free it a second time.
        FreeLibrary(AsModule(m_handle));
        m_handle = nullptr;
        m_exports = {};
        return ::testing::AssertionFailure() << m_path << " does not export " << missing;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ModuleLibrary::Unload()
{
    if (m_handle == nullptr)
        return ::testing::AssertionFailure() << m_path << " is not loaded";
    const BOOL freed = FreeLibrary(AsModule(m_handle));
    // Cleared whatever FreeLibrary answered, so that no call goes through the old pointers.
    m_handle = nullptr;
    m_exports = {};
    if (!freed)
        return ::testing::AssertionFailure() << "FreeLibrary of " << m_path << " failed: " << LoaderError();
    // FreeLibrary succeeds when it lowers the count, even if other references keep the module
    // loaded.
    if (IsResident(m_path))
        return ::testing::AssertionFailure() << m_path << " stayed loaded after FreeLibrary";
    return ::testing::AssertionSuccess();
}

WideString ModuleLibrary::FileName() const
{
    WCHAR name[MAX_PATH] = {};
    // Meant for a loaded module: with a null handle Windows names the program's own file. A failed
    // call returns length 0 and so an empty name.
    const DWORD length = GetModuleFileNameW(AsModule(m_handle), name, MAX_PATH);
    return WideString(name, length);
}

void* ModuleLibrary::Symbol(const char* name) const
{
    return m_handle != nullptr ? reinterpret_cast<void*>(GetProcAddress(AsModule(m_handle), name)) : nullptr;
}

}  // namespace qvx::test
