// The module as an in-process COM server, seen from a host: the class object
// from DllGetClassObject, documents from CreateInstance and
// QV_CreateXMLDOMDocument, the unload test, and the registration in the
// registry store.
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RegistryKeyOwner.h"
#include "qvplatform/faults.h"
#include "qvx_test.h"
#include "qvxerces/IQV_XMLDOMDocument.h"
#include "qvxerces/IQV_XMLDOMElement.h"
#include "qvxerces/QVXMLDocumentOptions.h"

namespace {

using qvx::test::HostStringPtr;
using qvx::test::MakeHostString;
using qvx::test::RegistryKeyOwner;

// SELFREG_E_CLASS: the class could not be registered.
constexpr HRESULT kClassNotRegistered = MakeHResult(0x80040201u);

// {11111111-2222-3333-4444-555555555555}: no class of the module.
constexpr CLSID kOtherClass = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};

class ComServerTest : public qvx::test::ModuleTest {
protected:
    ComPtr<IClassFactory> ClassObject()
    {
        ComPtr<IClassFactory> factoryObject;
        EXPECT_HR(S_OK, module->DllGetClassObject(CLSID_QVXMLDOMDocument, IID_IClassFactory,
                                                  reinterpret_cast<void**>(factoryObject.Receive())));
        return factoryObject;
    }

    bool AnyObjectAlive() const { return module->DllCanUnloadNow() == S_FALSE; }
};

TEST_F(ComServerTest, AnotherClassIsNotAvailableAndTheOutIsLeftAsItWas)
{
    void* out = &out;
    EXPECT_HR(CLASS_E_CLASSNOTAVAILABLE, module->DllGetClassObject(kOtherClass, IID_IClassFactory, &out));
    EXPECT_EQ(out, &out);
    // An interface identifier is no class either.
    EXPECT_HR(CLASS_E_CLASSNOTAVAILABLE, module->DllGetClassObject(IID_IQV_XMLDOMDocument, IID_IUnknown, &out));
    EXPECT_EQ(out, &out);
    EXPECT_FALSE(AnyObjectAlive());
}

TEST_F(ComServerTest, TheClassObjectAnswersIUnknownAndIClassFactory)
{
    ComPtr<IUnknown> unknown;
    ASSERT_HR(S_OK, module->DllGetClassObject(CLSID_QVXMLDOMDocument, IID_IUnknown,
                                              reinterpret_cast<void**>(unknown.Receive())));
    ASSERT_TRUE(unknown);
    EXPECT_REF(unknown, 1u);
    EXPECT_SUPPORTS(unknown, IID_IClassFactory);
    EXPECT_NOT_SUPPORTS(unknown, IID_IQV_XMLDOMDocument);
    EXPECT_HR(E_POINTER, unknown->QueryInterface(IID_IUnknown, nullptr));

    // Every call makes a class object of its own.
    const auto other = ClassObject();
    ASSERT_TRUE(other);
    EXPECT_NE(static_cast<void*>(other.Get()), static_cast<void*>(unknown.Get()));
    EXPECT_REF(other, 1u);
}

TEST_F(ComServerTest, AnInterfaceTheClassObjectLacksLeavesNothingAlive)
{
    void* out = &out;
    EXPECT_HR(E_NOINTERFACE, module->DllGetClassObject(CLSID_QVXMLDOMDocument, IID_IQV_XMLDOMDocument, &out));
    EXPECT_EQ(out, nullptr);
    EXPECT_FALSE(AnyObjectAlive());
    EXPECT_HR(E_POINTER, module->DllGetClassObject(CLSID_QVXMLDOMDocument, IID_IClassFactory, nullptr));
    EXPECT_FALSE(AnyObjectAlive());
}

TEST_F(ComServerTest, CreateInstanceMakesANewDocumentForEachInterfaceItAnswers)
{
    const auto classObject = ClassObject();
    ASSERT_TRUE(classObject);
    for (const IID* iid : {&IID_IQV_XMLDOMDocument, &IID_IUnknown, &IID_IQV_XMLDOMNode}) {
        SCOPED_TRACE(qvx::test::DescribeGuid(*iid));
        ComPtr<IUnknown> made;
        ASSERT_HR(S_OK, classObject->CreateInstance(nullptr, *iid, reinterpret_cast<void**>(made.Receive())));
        ASSERT_TRUE(made);
        EXPECT_REF(made, 1u);
        ComPtr<IQV_XMLDOMDocument> document;
        ASSERT_HR(S_OK, made->QueryInterface(IID_IQV_XMLDOMDocument, reinterpret_cast<void**>(document.Receive())));
        // IUnknown is the document interface itself.
        if (*iid != IID_IQV_XMLDOMNode) {
            EXPECT_EQ(static_cast<void*>(document.Get()), static_cast<void*>(made.Get()));
        }
        ULONG options = 0;
        ASSERT_HR(S_OK, document->GetDOMOptions(&options));
        EXPECT_EQ(options, ULONG{QVXML_OPT_DEFAULT});
    }
}

TEST_F(ComServerTest, CreateInstanceRefusesWhatItCannotGive)
{
    auto classObject = ClassObject();
    ASSERT_TRUE(classObject);
    void* out = &out;
    EXPECT_HR(E_NOINTERFACE, classObject->CreateInstance(nullptr, IID_IClassFactory, &out));
    EXPECT_EQ(out, nullptr);
    out = &out;
    // Aggregation is never supported; the class object itself as an outer.
    EXPECT_HR(CLASS_E_NOAGGREGATION, classObject->CreateInstance(classObject.Get(), IID_IUnknown, &out));
    EXPECT_EQ(out, nullptr);
    EXPECT_HR(E_POINTER, classObject->CreateInstance(nullptr, IID_IUnknown, nullptr));
    EXPECT_REF(classObject, 1u);

    // No document was left behind: only the class object was alive.
    classObject.Reset();
    EXPECT_FALSE(AnyObjectAlive());
}

TEST_F(ComServerTest, TheModuleCanUnloadOnlyWhenNoCountedObjectLives)
{
    EXPECT_FALSE(AnyObjectAlive());
    auto classObject = ClassObject();
    EXPECT_TRUE(AnyObjectAlive());
    // Server locks are not counted.
    EXPECT_HR(E_NOTIMPL, classObject->LockServer(TRUE));
    ComPtr<IQV_XMLDOMDocument> document;
    ASSERT_HR(S_OK, classObject->CreateInstance(nullptr, IID_IQV_XMLDOMDocument,
                                                reinterpret_cast<void**>(document.Receive())));
    classObject.Reset();
    EXPECT_TRUE(AnyObjectAlive());
    ASSERT_HR(S_OK, document->CreateDocument(nullptr, MakeHostString(QV_TEXT("root")).Get(),
                                             MakeHostString(QV_TEXT("root")).Get(), nullptr, nullptr));
    ComPtr<IQV_XMLDOMElement> root;
    ASSERT_HR(S_OK, document->GetDocumentElement(root.Receive()));
    document.Reset();
    // A wrapper of a tree that went is still an object of the module.
    EXPECT_TRUE(AnyObjectAlive());
    root.Reset();
    EXPECT_HR(S_OK, module->DllCanUnloadNow());
}

TEST_F(ComServerTest, QVCreateXMLDOMDocumentGivesANewDocumentWithoutATree)
{
    EXPECT_HR(E_POINTER, module->QV_CreateXMLDOMDocument(nullptr));
    ComPtr<IQV_XMLDOMDocument> document;
    ASSERT_HR(S_OK, module->QV_CreateXMLDOMDocument(document.Receive()));
    ASSERT_TRUE(document);
    EXPECT_REF(document, 1u);
    ULONG options = 0;
    ASSERT_HR(S_OK, document->GetDOMOptions(&options));
    EXPECT_EQ(options, 0x5Bu);
    ComPtr<IQV_XMLDOMElement> element;
    EXPECT_HR(E_UNEXPECTED, document->CreateElement(MakeHostString(QV_TEXT("a")).Get(), element.Receive()));
    EXPECT_EQ(document->GetLastErrorCode(), 2006u);
    // No class object remains beside the document.
    document.Reset();
    EXPECT_FALSE(AnyObjectAlive());
}

TEST_F(ComServerTest, EveryAllocationThatFailsGivesOutOfMemoryAndLeavesNothingAlive)
{
    // Each count lets that many allocations of the module succeed: the class
    // object's, then the document's.
    HRESULT result = E_OUTOFMEMORY;
    for (int successes = 0; result == E_OUTOFMEMORY && successes < 10; ++successes) {
        SCOPED_TRACE(successes);
        IQV_XMLDOMDocument* document = nullptr;
        PlatformInjectFault(PlatformFault::Allocation, successes);
        result = module->QV_CreateXMLDOMDocument(&document);
        PlatformClearFaults();
        const ComPtr<IQV_XMLDOMDocument> held(document);
        if (result == E_OUTOFMEMORY) {
            EXPECT_EQ(document, nullptr);
            EXPECT_FALSE(AnyObjectAlive());
        }
    }
    EXPECT_HR(S_OK, result);

    void* out = &out;
    PlatformInjectFault(PlatformFault::Allocation, 0);
    EXPECT_HR(E_OUTOFMEMORY, module->DllGetClassObject(CLSID_QVXMLDOMDocument, IID_IClassFactory, &out));
    PlatformClearFaults();
    EXPECT_FALSE(AnyObjectAlive());
}

// The registry store, as a host's installer would find it.
class RegistrationTest : public ComServerTest {
protected:
    static WideString ClassIdText()
    {
        WCHAR text[39] = {};
        StringFromGUID2(CLSID_QVXMLDOMDocument, text, 39);
        return text;
    }

    // The default value of a key: its text, or nothing when the key or value
    // is missing or no string.
    static std::optional<WideString> DefaultValue(const WideString& path)
    {
        RegistryKeyOwner key;
        if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, key.Receive()) != ERROR_SUCCESS)
            return std::nullopt;
        WCHAR text[1024] = {};
        DWORD size = sizeof text;
        DWORD type = REG_NONE;
        if (RegQueryValueExW(key.Get(), nullptr, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) !=
                ERROR_SUCCESS ||
            type != REG_SZ)
            return std::nullopt;
        // Written with its terminator.
        EXPECT_EQ(size % sizeof(WCHAR), 0u);
        EXPECT_EQ(text[size / sizeof(WCHAR) - 1], QV_TEXT('\0')) << "the value was stored without its terminator";
        return WideString(text);
    }

    static bool KeyExists(const WideString& path)
    {
        RegistryKeyOwner key;
        return RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, key.Receive()) == ERROR_SUCCESS;
    }

    // The five keys of the registration, in the order they are written.
    std::vector<WideString> RegisteredKeys() const
    {
        const WideString classKey = QV_TEXT("clsid\\") + ClassIdText();
        // clang-format off
        return {classKey, classKey + QV_TEXT("\\InprocServer32"), classKey + QV_TEXT("\\ProgId"), QV_TEXT("QVXMLDOM.QVXMLDOMDocument"),
                QV_TEXT("QVXMLDOM.QVXMLDOMDocument\\CLSID")};
        // clang-format on
    }

    // The lines of the store file that name a key or a value ("K ...",
    // "V ..."), as the platform layer writes them.
    std::multiset<std::string> StoredEntries() const
    {
        std::multiset<std::string> entries;
        std::ifstream file(RegistryFile());
        for (std::string line; std::getline(file, line);)
            if (line.starts_with("K ") || line.starts_with("V "))
                entries.insert(line.substr(0, line.find('=')));
        return entries;
    }
};

TEST_F(RegistrationTest, RegisteringWritesTheFiveKeysWithTheirDefaultValues)
{
    ASSERT_HR(S_OK, module->DllRegisterServer());
    const auto keys = RegisteredKeys();
    const WideString modulePath = module.FileName();
    // clang-format off
    const WideString expected[] = {QV_TEXT("QV XML DOM Document"), modulePath, QV_TEXT("QVXMLDOM.QVXMLDOMDocument"),
                                       QV_TEXT("QV XML DOM Document"), ClassIdText()};
    // clang-format on
    for (std::size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(qvx::test::Utf8(keys[i]));
        EXPECT_EQ(DefaultValue(keys[i]), expected[i]);
    }
    EXPECT_EQ(ClassIdText().size(), 38u);
}

TEST_F(RegistrationTest, RegisteringWritesNothingElse)
{
    QVX_SKIP_ON_WINDOWS("the registry store file");
    ASSERT_HR(S_OK, module->DllRegisterServer());
    // Nothing else: the keys, the class folder that holds them, and one
    // default string value each.
    const std::string classId = qvx::test::Utf8(ClassIdText());
    const std::multiset<std::string> entries = {
        "K clsid", "K clsid " + classId,
        "V @ 1 ",  "K clsid " + classId + " InprocServer32",
        "V @ 1 ",  "K clsid " + classId + " ProgId",
        "V @ 1 ",  "K QVXMLDOM.QVXMLDOMDocument",
        "V @ 1 ",  "K QVXMLDOM.QVXMLDOMDocument CLSID",
        "V @ 1 ",
    };
    EXPECT_EQ(StoredEntries(), entries);

    // Registering again changes nothing.
    ASSERT_HR(S_OK, module->DllRegisterServer());
    EXPECT_EQ(StoredEntries(), entries);
}

TEST_F(RegistrationTest, UnregisteringLeavesNoneOfTheKeys)
{
    ASSERT_HR(S_OK, module->DllRegisterServer());
    ASSERT_HR(S_OK, module->DllUnregisterServer());
    for (const WideString& key : RegisteredKeys()) {
        SCOPED_TRACE(qvx::test::Utf8(key));
        EXPECT_FALSE(KeyExists(key));
    }
    // The keys are gone already: no failure.
    EXPECT_HR(S_OK, module->DllUnregisterServer());
}

TEST_F(RegistrationTest, UnregisteringAStoreWithoutTheClassIsNoFailure)
{
    EXPECT_HR(S_OK, module->DllUnregisterServer());
    EXPECT_FALSE(KeyExists(QV_TEXT("QVXMLDOM.QVXMLDOMDocument")));
}

TEST_F(RegistrationTest, AnyWriteThatFailsMakesTheRegistrationFail)
{
    QVX_SKIP_ON_WINDOWS("a registry fault injected into the layer");
    // Five keys, each created and then given its value: ten writes.
    for (int successes = 0; successes < 10; ++successes) {
        SCOPED_TRACE(successes);
        PlatformInjectFault(PlatformFault::RegistryWrite, successes);
        EXPECT_HR(kClassNotRegistered, module->DllRegisterServer());
        PlatformClearFaults();
        ASSERT_HR(S_OK, module->DllUnregisterServer());
    }
    PlatformInjectFault(PlatformFault::RegistryWrite, 10);
    EXPECT_HR(S_OK, module->DllRegisterServer());
    PlatformClearFaults();
}

TEST_F(RegistrationTest, AStoreThatCannotBeWrittenMakesTheRegistrationFail)
{
    QVX_SKIP_ON_WINDOWS("the registry store file");
    // A folder where the store file would be: never read, never replaced.
    ASSERT_TRUE(std::filesystem::create_directory(RegistryFile()));
    EXPECT_HR(kClassNotRegistered, module->DllRegisterServer());
    EXPECT_FALSE(KeyExists(QV_TEXT("QVXMLDOM.QVXMLDOMDocument")));
    EXPECT_HR(S_OK, module->DllUnregisterServer());
}

}  // namespace
