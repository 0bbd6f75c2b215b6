// The module as an in-process COM server for its one class, the document:
// the class object, the unload test, registration under HKEY_CLASSES_ROOT,
// and QV_CreateXMLDOMDocument, which asks the module's own class object as a
// COM client would.
#include <iterator>
#include <string>

#include "core/LiveObjects.h"
#include "core/MethodGuard.h"
#include "core/ModuleState.h"
#include "core/Owners.h"
#include "dom/CQV_XMLDOMDocument_Factory.h"
#include "qvxerces/IQV_XMLDOMDocument.h"
#include "qvxerces/QVXMLExports.h"

namespace {

// SELFREG_E_CLASS of the Windows SDK (olectl.h): the class could not be
// registered.
constexpr HRESULT kClassNotRegistered = MakeHResult(0x80040201u);

constexpr WCHAR kDescription[] = QV_TEXT("QV XML DOM Document");
constexpr WCHAR kProgId[] = QV_TEXT("QVXMLDOM.QVXMLDOMDocument");
// The class keys stand under this key (names compare without case).
constexpr WCHAR kClassKeys[] = QV_TEXT("clsid\\");

// The class identifier as the registry names it: 38 characters in braces.
struct ClassIdText {
    ClassIdText() noexcept { StringFromGUID2(CLSID_QVXMLDOMDocument, text, static_cast<int>(std::size(text))); }
    WCHAR text[39];
};

// Creates the key (or opens it) and sets its default value; false when
// either cannot be done.
bool WriteDefaultValue(const WideString& path, const WCHAR* value)
{
    RegistryKeyOwner key;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, key.Receive(), nullptr) !=
        ERROR_SUCCESS)
        return false;
    const auto bytes = static_cast<DWORD>((wcslen(value) + 1) * sizeof(WCHAR));
    return RegSetValueExW(key.Get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), bytes) == ERROR_SUCCESS;
}

}  // namespace

QVXML_API HRESULT DllGetClassObject(REFCLSID classId, REFIID interfaceId, void** object)
{
    if (classId != CLSID_QVXMLDOMDocument)
        return CLASS_E_CLASSNOTAVAILABLE;
    return GuardExport(E_OUTOFMEMORY, [&] {
        // The first reference goes as the asked one is taken.
        const ComPtr<CQV_XMLDOMDocument_Factory> factory = MakeObject<CQV_XMLDOMDocument_Factory>();
        return factory->QueryInterface(interfaceId, object);
    });
}

QVXML_API HRESULT DllCanUnloadNow() { return LiveObjectCount() == 0 ? S_OK : S_FALSE; }

QVXML_API HRESULT DllRegisterServer()
{
    return GuardExport(kClassNotRegistered, [] {
        const ClassIdText classId;
        WCHAR modulePath[MAX_PATH] = {};
        const bool pathKnown = GetModuleFileNameW(g_hModule, modulePath, MAX_PATH) != 0;
        const WideString classKey = WideString(kClassKeys) + classId.text;
        // Every key is written, in this order, even after one has failed.
        bool written = WriteDefaultValue(classKey, kDescription);
        written = pathKnown && WriteDefaultValue(classKey + QV_TEXT("\\InprocServer32"), modulePath) && written;
        written = WriteDefaultValue(classKey + QV_TEXT("\\ProgId"), kProgId) && written;
        written = WriteDefaultValue(kProgId, kDescription) && written;
        written = WriteDefaultValue(WideString(kProgId) + QV_TEXT("\\CLSID"), classId.text) && written;
        return written ? S_OK : kClassNotRegistered;
    });
}

QVXML_API HRESULT DllUnregisterServer()
{
    return GuardExport(kClassNotRegistered, [] {
        const ClassIdText classId;
        const WideString classKey = WideString(kClassKeys) + classId.text;
        // Subkeys before their keys. A key already gone, or one that other
        // software gave subkeys of its own, is no failure of ours.
        for (const WideString& path :
             {WideString(kProgId) + QV_TEXT("\\CLSID"), WideString(kProgId), classKey + QV_TEXT("\\InprocServer32"),
              classKey + QV_TEXT("\\ProgId"), classKey})
            RegDeleteKeyW(HKEY_CLASSES_ROOT, path.c_str());
        return S_OK;
    });
}

QVXML_API HRESULT QV_CreateXMLDOMDocument(IQV_XMLDOMDocument** document)
{
    if (!document)
        return E_POINTER;
    ComPtr<IClassFactory> factory;
    const HRESULT found =
        DllGetClassObject(CLSID_QVXMLDOMDocument, IID_IClassFactory, reinterpret_cast<void**>(factory.Receive()));
    if (FAILED(found))
        return found;
    return factory->CreateInstance(nullptr, IID_IQV_XMLDOMDocument, reinterpret_cast<void**>(document));
}
