/*
 * Loads a module with dlopen and fills one function pointer for each entry of QVXML_EXPORT_LIST,
 * so callers use either the full set or none. Load drops an earlier module first, and a missing
 * export makes it unload again, which also nulls the pointers already found.
 */
#include "LoadedModule.h"

#include <dlfcn.h>

namespace qvxml {

namespace {

template <class Function>
bool Resolve(void* handle, const char* name, Function& function, std::string& error)
{
    void* address = dlsym(handle, name);
    if (address == nullptr) {
        error = std::string("the module does not export ") + name;
        return false;
    }
    function = reinterpret_cast<Function>(address);
    return true;
}

}  // namespace

LoadedModule::~LoadedModule() { Unload(); }

bool LoadedModule::Load(const std::string& path, std::string& error)
{
    Unload();
    m_handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_handle == nullptr) {
        const char* reason = dlerror();
        error = "cannot load " + path + ": " + (reason != nullptr ? reason : "unknown error");
        return false;
    }
    m_path = path;
// The list expands to "true && Resolve(...) && Resolve(...)", so the first missing export ends the
// chain and error names that one.
#define QVXML_RESOLVE_EXPORT(name, result, parameters) && Resolve(m_handle, #name, name, error)
    const bool resolved = true QVXML_EXPORT_LIST(QVXML_RESOLVE_EXPORT);
#undef QVXML_RESOLVE_EXPORT
    if (!resolved)
        Unload();
    return resolved;
}

void LoadedModule::Unload()
{
    if (m_handle != nullptr)
        dlclose(m_handle);
    m_handle = nullptr;
#define QVXML_FORGET_EXPORT(name, result, parameters) name = nullptr;
    QVXML_EXPORT_LIST(QVXML_FORGET_EXPORT)
#undef QVXML_FORGET_EXPORT
}

}  // namespace qvxml
