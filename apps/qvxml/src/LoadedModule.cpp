/*
 * Opens the module and fills one function pointer for each entry of QVXML_EXPORT_LIST, all or
 * none. Load and Unload expand the same list, so a new export needs no change here.
 */
#include "LoadedModule.h"

#include "TextConversions.h"
#include "qvhost/SharedLibrary.h"

namespace qvxml {

namespace {

// The caller's pointer type is trusted as it stands; only the name is looked up.
template <class Function>
bool Resolve(void* handle, const char* name, Function& function, std::string& error)
{
    void* const address = qvhost::LibrarySymbol(handle, name);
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
    // Lets an object be loaded again without leaking the earlier handle.
    Unload();
    m_handle = qvhost::OpenLibrary(path);
    if (m_handle == nullptr) {
        error = "cannot load " + path + ": " + qvhost::LibraryError();
        return false;
    }
    m_path = path;
#define QVXML_RESOLVE_EXPORT(name, result, parameters) &&Resolve(m_handle, #name, name, error)
    // Expands to true && Resolve(...) && ..., which stops at the first missing export, so error
    // names that one.
    const bool resolved = true QVXML_EXPORT_LIST(QVXML_RESOLVE_EXPORT);
#undef QVXML_RESOLVE_EXPORT
    if (!resolved)
        Unload();
    return resolved;
}

std::string LoadedModule::FileName() const
{
    // Falls back to the path given to Load.
    const WideString name = qvhost::LibraryFileName(m_handle, m_path);
    return name.empty() ? m_path : Utf16ToUtf8(name.c_str());
}

std::string LoadedModule::Version() const { return qvhost::LibraryVersion(m_handle, m_path); }

void LoadedModule::Unload()
{
    if (m_handle != nullptr)
        qvhost::CloseLibrary(m_handle);
    m_handle = nullptr;
// Once the library is closed these would point into unloaded code.
#define QVXML_FORGET_EXPORT(name, result, parameters) name = nullptr;
    QVXML_EXPORT_LIST(QVXML_FORGET_EXPORT)
#undef QVXML_FORGET_EXPORT
}

}  // namespace qvxml
