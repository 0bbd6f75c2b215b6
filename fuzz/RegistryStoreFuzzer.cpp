// The registry store under the module's COM registration and its charset
// lookup. The input's leading bytes choose what stands at the store's path
// and up to four calls; the rest is written as the store file. The calls are
// DllRegisterServer, DllUnregisterServer, DllGetClassObject (with a document
// made through the class object, and DllCanUnloadNow while it lives and
// after) and QV_GetAnsiEncoding, which looks the
// process's code page up in the MIME database key.
//
//   byte 0       bits 0-1: the number of calls less one; bits 2-3: what
//                stands at the store's path: 0 the store file, 1 nothing,
//                2 the store file with a folder where its lock file goes,
//                3 a folder (with 1 and 3 the rest of the input is not used)
//   bytes 1..n   one call each: the byte modulo 4 is register, unregister,
//                class object, charset; the class object takes its choices
//                from the bits above
//   the rest     the store file's bytes
//
// After every call the store must still read: bytes that changed are a whole
// store that the platform's own reader takes, a damaged store that a write
// replaced is kept aside byte for byte, and a call that only reads leaves the
// bytes as they were. Register and unregister must give what the store allows
// (success on a writable store, the registration failure on one that cannot
// be written), register must leave the module's keys and values in place,
// unregister must leave none of its keys but those that hold keys of others,
// and the charset must be the one the store holds. A failed check aborts with
// what it found, so that the fuzzer keeps the input.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "FuzzHarness.h"
#include "RegistryFormat.h"
#include "core/ModuleState.h"
#include "qvxerces/IQV_XMLDOMDocument.h"
#include "qvxerces/QVXMLExports.h"

using qvplatform::RegistryKey;
using qvplatform::RegistryPath;
using qvx::fuzz::Bytes;

// Multi-byte, so that QV_GetAnsiEncoding reads the registry.
UINT qvx::fuzz::AnsiCodePageOfTarget() { return 932; }

namespace {

// SELFREG_E_CLASS: the class could not be registered.
constexpr HRESULT kClassNotRegistered = MakeHResult(0x80040201u);

constexpr WCHAR kDescription[] = QV_TEXT("QV XML DOM Document");
constexpr WCHAR kProgId[] = QV_TEXT("QVXMLDOM.QVXMLDOMDocument");
const RegistryPath kCharsetKey = {u"MIME", u"Database", u"Codepage", u"932"};
// What QV_GetAnsiEncoding reads of a charset value at most.
constexpr std::size_t kCharsetBytes = 1024;

// {11111111-2222-3333-4444-555555555555}: no class of the module.
constexpr CLSID kOtherClass = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};

// What stands at the store's path, by bits 2-3 of the first byte.
enum class StoreKind { File = 0, Missing = 1, FileWithLockFolder = 2, Folder = 3 };

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "fuzz RegistryStore: %s\n", what);
    std::abort();
}

bool Tracing()
{
    // QVX_FUZZ_TRACE=1 prints each call, to read back what an input did.
    static const bool trace = std::getenv("QVX_FUZZ_TRACE") != nullptr;
    return trace;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<BYTE> TerminatedText(WideStringView text)
{
    std::vector<BYTE> bytes;
    for (const WCHAR unit : text) {
        bytes.push_back(static_cast<BYTE>(unit & 0xFF));
        bytes.push_back(static_cast<BYTE>(unit >> 8));
    }
    bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

// The store's bytes and aside copy as they stand, and its tree as the
// platform reads it (none when the store is missing, damaged or no file).
struct StoreSnapshot {
    std::optional<std::string> bytes;
    std::optional<std::string> aside;
    std::optional<RegistryKey> tree;
};

class Run {
public:
    explicit Run(Bytes input) : m_store(StoreFile()), m_aside(m_store.string() + ".damaged")
    {
        const std::uint8_t header = input.empty() ? 0 : input[0];
        const std::size_t calls = std::min<std::size_t>((header & 3u) + 1u, input.size() > 0 ? input.size() - 1 : 0);
        m_kind = static_cast<StoreKind>((header >> 2) & 3u);
        m_calls = input.subspan(input.empty() ? 0 : 1, calls);
        m_content = input.subspan(std::min<std::size_t>(input.size(), 1 + calls));
    }

    ~Run()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_store.parent_path(), ignored);
    }

    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    void Go()
    {
        Prepare();
        for (const std::uint8_t call : m_calls) {
            StoreSnapshot before = Snapshot();
            switch (call % 4) {
            case 0:
                Register();
                break;
            case 1:
                Unregister();
                break;
            case 2:
                ClassObject(call >> 2);
                break;
            default:
                Charset(before);
                break;
            }
            CheckStoreAfter(before, call % 4 >= 2);
        }
    }

private:
    static std::filesystem::path StoreFile()
    {
        // The harness names this file in QVX_REGISTRY_FILE.
        return qvx::fuzz::ScratchFolder() / "registry" / "registry.txt";
    }

    void Prepare()
    {
        const std::filesystem::path folder = m_store.parent_path();
        std::error_code error;
        std::filesystem::remove_all(folder, error);
        std::filesystem::create_directories(folder, error);
        if (m_kind == StoreKind::Missing)
            return;
        if (m_kind == StoreKind::Folder) {
            std::filesystem::create_directory(m_store, error);
            return;
        }
        if (m_kind == StoreKind::FileWithLockFolder)
            std::filesystem::create_directory(m_store.string() + ".lock", error);
        std::ofstream(m_store, std::ios::binary)
            .write(reinterpret_cast<const char*>(m_content.data()), static_cast<std::streamsize>(m_content.size()));
    }

    bool Writable() const { return m_kind == StoreKind::File || m_kind == StoreKind::Missing; }

    StoreSnapshot Snapshot() const
    {
        StoreSnapshot snapshot{ReadWholeFile(m_store), ReadWholeFile(m_aside), std::nullopt};
        if (snapshot.bytes)
            snapshot.tree = qvplatform::ParseRegistry(*snapshot.bytes);
        return snapshot;
    }

    void CheckStoreAfter(const StoreSnapshot& before, bool onlyReads) const
    {
        const StoreSnapshot after = Snapshot();
        if (m_kind == StoreKind::Folder) {
            std::error_code error;
            if (!std::filesystem::is_directory(m_store, error) || after.aside)
                Fail("a store that is a folder was replaced or moved aside");
            return;
        }
        if (after.bytes == before.bytes) {
            if (after.aside != before.aside)
                Fail("the aside copy changed, and the store did not");
            return;
        }
        if (onlyReads)
            Fail("a call that only reads changed the store");
        if (!after.tree)
            Fail("the platform wrote a store that does not read whole");
        const bool damagedBefore = before.bytes && !before.tree;
        if (after.aside != (damagedBefore ? before.bytes : before.aside))
            Fail(damagedBefore ? "a damaged store was replaced without being kept aside byte for byte"
                               : "a whole store was moved aside");
    }

    struct ModuleKey {
        RegistryPath path;
        WideString defaultValue;
    };

    // The keys of the module, subkeys before their keys, as unregister takes
    // them out.
    static std::array<ModuleKey, 5> ModuleKeys()
    {
        WCHAR classId[39] = {};
        StringFromGUID2(CLSID_QVXMLDOMDocument, classId, static_cast<int>(std::size(classId)));
        WCHAR modulePath[MAX_PATH] = {};
        GetModuleFileNameW(g_hModule, modulePath, MAX_PATH);
        return {{{{kProgId, u"CLSID"}, classId},
                 {{kProgId}, kDescription},
                 {{u"CLSID", classId, u"InprocServer32"}, modulePath},
                 {{u"CLSID", classId, u"ProgId"}, kProgId},
                 {{u"CLSID", classId}, kDescription}}};
    }

    void Register()
    {
        const HRESULT result = DllRegisterServer();
        if (Tracing())
            std::fprintf(stderr, "DllRegisterServer: 0x%08X\n", static_cast<unsigned>(result));
        if (result != (Writable() ? S_OK : kClassNotRegistered))
            Fail(Writable() ? "DllRegisterServer failed on a writable store"
                            : "DllRegisterServer succeeded on a store that cannot be written");
        if (!Writable())
            return;
        StoreSnapshot after = Snapshot();
        for (const ModuleKey& key : ModuleKeys()) {
            RegistryKey* found = after.tree ? after.tree->Find(key.path) : nullptr;
            const auto* value = found ? found->values.Find(u"") : nullptr;
            if (value == nullptr || value->type != REG_SZ || value->data != TerminatedText(key.defaultValue))
                Fail("DllRegisterServer left a key of the module without its value");
        }
    }

    void Unregister()
    {
        const HRESULT result = DllUnregisterServer();
        if (Tracing())
            std::fprintf(stderr, "DllUnregisterServer: 0x%08X\n", static_cast<unsigned>(result));
        if (result != S_OK)
            Fail("DllUnregisterServer failed");
        StoreSnapshot after = Snapshot();
        if (!Writable() || !after.tree)
            return;
        for (const ModuleKey& key : ModuleKeys()) {
            RegistryKey* found = after.tree->Find(key.path);
            if (found != nullptr && found->subkeys.Empty())
                Fail("DllUnregisterServer left a key of the module that holds no key of others");
        }
    }

    // choices: bit 0 another class, bits 1-2 the interface asked of the class
    // object, bit 3 an outer object for CreateInstance, bit 4 the document's
    // own interface asked of CreateInstance, bit 5 LockServer.
    static void ClassObject(unsigned choices)
    {
        UseClassObject(choices);
        // Nothing of the module is alive between runs, nor after this one.
        if (DllCanUnloadNow() != S_OK)
            Fail("DllCanUnloadNow refuses with no object alive");
    }

    static void UseClassObject(unsigned choices)
    {
        const CLSID& classId = (choices & 1) ? kOtherClass : CLSID_QVXMLDOMDocument;
        static const std::array<const IID*, 4> kInterfaces = {&IID_IClassFactory, &IID_IUnknown,
                                                              &IID_IQV_XMLDOMDocument, &IID_IClassFactory};
        void* object = nullptr;
        const HRESULT found = DllGetClassObject(classId, *kInterfaces[(choices >> 1) & 3], &object);
        if (Tracing())
            std::fprintf(stderr, "DllGetClassObject (choices 0x%02X): 0x%08X\n", choices, static_cast<unsigned>(found));
        if (FAILED(found)) {
            if (object != nullptr)
                Fail("DllGetClassObject failed and gave an object");
            return;
        }
        const ComPtr<IUnknown> unknown(static_cast<IUnknown*>(object));
        if (DllCanUnloadNow() != S_FALSE)
            Fail("DllCanUnloadNow allows an unload while a class object is alive");
        ComPtr<IClassFactory> factory;
        if (FAILED(unknown->QueryInterface(IID_IClassFactory, reinterpret_cast<void**>(factory.Receive()))))
            Fail("the class object does not answer IClassFactory");
        if (choices & 0x20)
            factory->LockServer(TRUE);
        ComPtr<IUnknown> document;
        factory->CreateInstance((choices & 8) ? unknown.Get() : nullptr,
                                (choices & 0x10) ? IID_IQV_XMLDOMDocument : IID_IUnknown,
                                reinterpret_cast<void**>(document.Receive()));
        if ((choices & 8) && document)
            Fail("CreateInstance made an aggregated document");
    }

    // The charset the store holds for the code page, as the module reads it:
    // BodyCharset, else WebCharset, each only when it fits the module's
    // buffer and its text up to the first NUL is not empty; else UTF-8.
    static WideString ExpectedCharset(StoreSnapshot& store)
    {
        const RegistryKey* key = store.tree ? store.tree->Find(kCharsetKey) : nullptr;
        for (const WCHAR* name : {u"BodyCharset", u"WebCharset"}) {
            const auto* value = key ? key->values.Find(name) : nullptr;
            if (value == nullptr || value->data.size() > kCharsetBytes)
                continue;
            WideString text;
            for (std::size_t at = 0; at + 1 < value->data.size(); at += 2) {
                const auto unit = static_cast<WCHAR>(value->data[at] | (value->data[at + 1] << 8));
                if (unit == 0)
                    break;
                text += unit;
            }
            if (!text.empty())
                return text;
        }
        return u"UTF-8";
    }

    static void Charset(StoreSnapshot& store)
    {
        ComPtr<IQV_HostString> encoding;
        const HRESULT result = QV_GetAnsiEncoding(encoding.Receive());
        const WCHAR* text = nullptr;
        if (FAILED(result) || !encoding || FAILED(encoding->GetText(&text)) || text == nullptr)
            Fail("QV_GetAnsiEncoding gave no encoding");
        if (Tracing())
            std::fprintf(stderr, "QV_GetAnsiEncoding: %zu characters\n", WideStringView(text).size());
        if (WideStringView(text) != ExpectedCharset(store))
            Fail("QV_GetAnsiEncoding gave another charset than the store holds");
    }

    std::filesystem::path m_store;
    std::filesystem::path m_aside;
    StoreKind m_kind = StoreKind::File;
    Bytes m_calls;
    Bytes m_content;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const qvx::fuzz::RunCheck check("RegistryStore");
    Run(Bytes(data, size)).Go();
    return 0;
}
