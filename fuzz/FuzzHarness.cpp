#include "FuzzHarness.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <system_error>

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLFileMgr.hpp>
#include <xercesc/util/XMLNetAccessor.hpp>

#include "core/LiveObjects.h"
#include "core/ModuleState.h"
#include "qvcore/qvcore.h"
#include "qvcore/qvcore_testing.h"
#include "qvhost/HostCollection.h"
#include "qvhost/HostObject.h"
#include "qvxerces/QVXMLExports.h"
#include "resources/ModuleResources.h"

XERCES_CPP_NAMESPACE_USE

namespace qvx::fuzz {

namespace {

// Opens nothing: a fuzzed DOCTYPE or entity declaration may name any path
// (/dev/stdin, a FIFO, a large file), and Xerces would read it. Path handling
// is Xerces' own, so system ids still resolve and fail as unreadable.
class RefusingFileManager final : public XMLFileMgr {
public:
    explicit RefusingFileManager(XMLFileMgr* paths) : m_paths(paths) {}

    FileHandle fileOpen(const XMLCh*, bool, MemoryManager* const) override { return XERCES_Invalid_File_Handle; }
    FileHandle fileOpen(const char*, bool, MemoryManager* const) override { return XERCES_Invalid_File_Handle; }
    FileHandle openStdIn(MemoryManager* const) override { return XERCES_Invalid_File_Handle; }
    // No handle is ever given out, so none comes back.
    void fileClose(FileHandle, MemoryManager* const) override {}
    void fileReset(FileHandle, MemoryManager* const) override {}
    XMLFilePos curPos(FileHandle, MemoryManager* const) override { return 0; }
    XMLFilePos fileSize(FileHandle, MemoryManager* const) override { return 0; }
    XMLSize_t fileRead(FileHandle, XMLSize_t, XMLByte*, MemoryManager* const) override { return 0; }
    void fileWrite(FileHandle, XMLSize_t, const XMLByte*, MemoryManager* const) override {}

    XMLCh* getFullPath(const XMLCh* const path, MemoryManager* const manager) override
    {
        return m_paths->getFullPath(path, manager);
    }
    XMLCh* getCurrentDirectory(MemoryManager* const manager) override { return m_paths->getCurrentDirectory(manager); }
    bool isRelative(const XMLCh* const path, MemoryManager* const manager) override
    {
        return m_paths->isRelative(path, manager);
    }

private:
    XMLFileMgr* m_paths;
};

// The host's factory as a long-running host has it: strings from QVCORE,
// collections of the stand-in host. The stand-in's own factory keeps every
// text it was asked for, which a million runs cannot afford.
class HostFactory final : public qvhost::HostObject<IQV_ObjectFactory, IID_IQV_ObjectFactory> {
public:
    HostFactory() : HostObject(qvhost::Lifetime::OwnedByTest) {}

    HRESULT CreateString(const WCHAR* text, IQV_HostString** result) override
    {
        if (result == nullptr)
            return E_POINTER;
        return QVCORE_CreateString(text, result);
    }

    HRESULT CreateCollection(IQV_HostCollection** result) override
    {
        if (result == nullptr)
            return E_POINTER;
        *result = new (std::nothrow) qvhost::HostCollection(qvhost::Lifetime::DeletedAtLastRelease);
        return *result ? S_OK : E_OUTOFMEMORY;
    }
};

class AttachedModule {
public:
    AttachedModule()
    {
        ::setenv("QVX_ANSI_CODEPAGE", std::to_string(AnsiCodePageOfTarget()).c_str(), 1);
        // Never the user's own store.
        ::setenv("QVX_REGISTRY_FILE", (ScratchFolder() / "registry" / "registry.txt").c_str(), 1);
        m_module = PlatformAttachModule(&g_ModuleResources, &g_ModuleResources);
        DllMain(m_module, DLL_PROCESS_ATTACH, nullptr);

        // Xerces deletes whatever it holds at termination: the originals go
        // back before that. Without a network accessor every URL fails as an
        // unsupported protocol.
        m_xercesFiles = XMLPlatformUtils::fgFileMgr;
        m_refusingFiles = std::make_unique<RefusingFileManager>(m_xercesFiles);
        XMLPlatformUtils::fgFileMgr = m_refusingFiles.get();
        m_xercesNetwork = XMLPlatformUtils::fgNetAccessor;
        XMLPlatformUtils::fgNetAccessor = nullptr;

        if (FAILED(QV_SetObjectFactory(&m_factory))) {
            std::fputs("fuzz: QV_SetObjectFactory failed\n", stderr);
            std::abort();
        }
    }

    ~AttachedModule()
    {
        QV_SetObjectFactory(nullptr);
        XMLPlatformUtils::fgFileMgr = m_xercesFiles;
        XMLPlatformUtils::fgNetAccessor = m_xercesNetwork;
        // Xerces' memory manager frees it, and goes at termination.
        m_refusingFiles.reset();
        DllMain(m_module, DLL_PROCESS_DETACH, nullptr);
        PlatformDetachModule(m_module);
    }

    AttachedModule(const AttachedModule&) = delete;
    AttachedModule& operator=(const AttachedModule&) = delete;

private:
    HMODULE m_module = nullptr;
    HostFactory m_factory;
    XMLFileMgr* m_xercesFiles = nullptr;
    std::unique_ptr<RefusingFileManager> m_refusingFiles;
    XMLNetAccessor* m_xercesNetwork = nullptr;
};

// The folder goes with the process.
class Scratch {
public:
    Scratch()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qvx-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::perror("fuzz: mkdtemp");
            std::abort();
        }
        m_folder = pattern;
    }
    ~Scratch()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    const std::filesystem::path& Folder() const noexcept { return m_folder; }

private:
    std::filesystem::path m_folder;
};

// The length of the UTF-8 sequence that lead starts, 0 for a byte that starts
// none.
std::size_t SequenceLength(std::uint8_t lead) noexcept
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

bool IsContinuation(std::uint8_t byte) noexcept { return (byte & 0xC0) == 0x80; }

}  // namespace

void AttachModule() { static const AttachedModule attached; }

[[gnu::weak]] UINT AnsiCodePageOfTarget() { return 1252; }

}  // namespace qvx::fuzz

// libFuzzer's start-up hook, the same for every target: the module attached
// before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qvx::fuzz::AttachModule();
    return 0;
}

// The build links clang's shared sanitizer runtime, which libFuzzer's C++
// library precedes in the load order; the runtime's preinit part in the
// program starts it before any library's initialiser all the same.
extern "C" const char* __asan_default_options() { return "verify_asan_link_order=0:detect_leaks=1"; }

namespace qvx::fuzz {

WideString TextFromBytes(Bytes bytes)
{
    WideString text;
    text.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        const std::uint8_t lead = bytes[at];
        if (lead == 0)
            break;
        std::size_t length = SequenceLength(lead);
        if (length > bytes.size() - at)
            length = 0;
        for (std::size_t next = 1; next < length; ++next)
            if (!IsContinuation(bytes[at + next]))
                length = 0;
        if (length <= 1) {
            text += static_cast<WCHAR>(lead);
            ++at;
            continue;
        }
        char32_t code = lead & (0x7F >> length);
        for (std::size_t next = 1; next < length; ++next)
            code = (code << 6) | (bytes[at + next] & 0x3F);
        if (code > 0x10FFFF) {
            text += static_cast<WCHAR>(lead);
            ++at;
            continue;
        }
        if (code >= 0x10000) {
            text += static_cast<WCHAR>(0xD800 + ((code - 0x10000) >> 10));
            text += static_cast<WCHAR>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            text += static_cast<WCHAR>(code);
        }
        at += length;
    }
    return text;
}

ComPtr<IQV_HostString> HostString(WideStringView text)
{
    const WideString terminated(text);
    ComPtr<IQV_HostString> string;
    QVCORE_CreateString(terminated.c_str(), string.Receive());
    return string;
}

std::pair<Bytes, Bytes> SplitAtSeparator(Bytes bytes)
{
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const std::size_t at = view.find(kSeparator);
    if (at == std::string_view::npos)
        return {bytes, Bytes{}};
    return {bytes.first(at), bytes.subspan(at + kSeparator.size())};
}

std::uint32_t SettingsOf(Bytes bytes)
{
    // FNV-1a.
    std::uint32_t hash = 2166136261u;
    for (const std::uint8_t byte : bytes)
        hash = (hash ^ byte) * 16777619u;
    return hash;
}

const std::filesystem::path& ScratchFolder()
{
    static const Scratch scratch;
    return scratch.Folder();
}

RunCheck::RunCheck(const char* target) : m_target(target), m_atStart(Now()) { QVCORE_TestResetCounters(); }

RunCheck::~RunCheck()
{
    const Counts now = Now();
    const std::uint32_t misuses = QVCORE_TestMisuses();
    const std::uint32_t blocksLeftAtDestroy = QVCORE_TestBlocksLeftAtDestroy();
    if (now == m_atStart && misuses == 0 && blocksLeftAtDestroy == 0)
        return;
    std::fprintf(stderr,
                 "fuzz %s: the run left module objects %u (%u before), QVCORE blocks %u (%u), pools %u (%u), "
                 "lists %u (%u), host strings %u (%u), host collections %u (%u); QVCORE misuses %u, blocks left in "
                 "destroyed pools %u\n",
                 m_target, now.liveObjects, m_atStart.liveObjects, now.blocks, m_atStart.blocks, now.pools,
                 m_atStart.pools, now.lists, m_atStart.lists, now.hostStrings, m_atStart.hostStrings,
                 now.hostCollections, m_atStart.hostCollections, misuses, blocksLeftAtDestroy);
    std::abort();
}

RunCheck::Counts RunCheck::Now()
{
    return {static_cast<std::uint32_t>(LiveObjectCount()),
            QVCORE_TestLiveBlocks(),
            QVCORE_TestLivePools(),
            QVCORE_TestLiveLists(),
            QVCORE_TestLiveHostStrings(),
            static_cast<std::uint32_t>(qvhost::HostObjectDiagnostics::LiveReleasedObjects())};
}

}  // namespace qvx::fuzz
