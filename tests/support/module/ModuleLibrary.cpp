#include "ModuleLibrary.h"

#include <filesystem>

#include <dlfcn.h>

namespace qvx::test {

namespace {

std::string LoaderError()
{
    const char* error = dlerror();
    return error != nullptr ? error : "unknown error";
}

}  // namespace

const char* ModuleLibrary::DefaultPath() { return QVX_MODULE_PATH; }

bool ModuleLibrary::IsResident(const std::string& path)
{
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        return false;
    dlclose(handle);
    return true;
}

ModuleLibrary::ModuleLibrary(std::string path) : m_path(std::move(path)) {}

ModuleLibrary::~ModuleLibrary()
{
    if (m_handle != nullptr)
        dlclose(m_handle);
}

::testing::AssertionResult ModuleLibrary::Load()
{
    if (m_handle != nullptr)
        return ::testing::AssertionFailure() << m_path << " is loaded already by this ModuleLibrary";
    if (IsResident(m_path))
        return ::testing::AssertionFailure() << m_path
                                             << " is still loaded in the process, so its attach would not run "
                                                "again (an earlier load was not unloaded)";
    m_handle = dlopen(m_path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_handle == nullptr)
        return ::testing::AssertionFailure() << "cannot load " << m_path << ": " << LoaderError();
    std::string missing;
#define QVX_RESOLVE_EXPORT(name)                                                      \
    m_exports.name = reinterpret_cast<PFN_##name>(dlsym(m_handle, #name));         \
    if (m_exports.name == nullptr)                                                   \
        missing += missing.empty() ? #name : ", " #name;
    QVX_MODULE_EXPORTS(QVX_RESOLVE_EXPORT)
#undef QVX_RESOLVE_EXPORT
    if (!missing.empty()) {
        dlclose(m_handle);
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
    const int closed = dlclose(m_handle);
    m_handle = nullptr;
    m_exports = {};
    if (closed != 0)
        return ::testing::AssertionFailure() << "dlclose of " << m_path << " failed: " << LoaderError();
    if (IsResident(m_path))
        return ::testing::AssertionFailure()
               << m_path << " stayed loaded after dlclose (a unique symbol, a thread-local with a destructor "
                            "or another open handle keeps it)";
    return ::testing::AssertionSuccess();
}

WideString ModuleLibrary::FileName() const
{
    return std::filesystem::canonical(m_path).string<WCHAR>();
}

void* ModuleLibrary::Symbol(const char* name) const
{
    return m_handle != nullptr ? dlsym(m_handle, name) : nullptr;
}

}  // namespace qvx::test
