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
    const bool resolved = Resolve(m_handle, "QV_SetObjectFactory", QV_SetObjectFactory, error) &&
                          Resolve(m_handle, "DllCanUnloadNow", DllCanUnloadNow, error) &&
                          Resolve(m_handle, "QV_GetSupportedEncodings", QV_GetSupportedEncodings, error) &&
                          Resolve(m_handle, "QV_GetDefaultEncoding", QV_GetDefaultEncoding, error) &&
                          Resolve(m_handle, "QV_GetAnsiEncoding", QV_GetAnsiEncoding, error) &&
                          Resolve(m_handle, "QV_GetLocale", QV_GetLocale, error) &&
                          Resolve(m_handle, "QV_StringToFileEncoded", QV_StringToFileEncoded, error);
    if (!resolved)
        Unload();
    return resolved;
}

void LoadedModule::Unload()
{
    if (m_handle != nullptr)
        dlclose(m_handle);
    m_handle = nullptr;
    QV_SetObjectFactory = nullptr;
    DllCanUnloadNow = nullptr;
    QV_GetSupportedEncodings = nullptr;
    QV_GetDefaultEncoding = nullptr;
    QV_GetAnsiEncoding = nullptr;
    QV_GetLocale = nullptr;
    QV_StringToFileEncoded = nullptr;
}

}  // namespace qvxml
