// qvx_crosstime: the load and the default import of the generated inputs,
// timed inside one process of each build, so that the Windows build under
// Wine and the Linux build are measured alike, start-up left out. One run of
// each operation on each input, as bench/windows-beside-linux.sh asks.
//   qvx_crosstime MODULE FOLDER INPUT...   one line per operation and input:
//                                          "load records-10MB 612.3"
// The load is LoadDocumentFromMemory of the UTF-8 file's text with the
// benchmark's options (no validation); the import is the default import of
// the file by its name through ParseFile, as the benchmark runs it (a host
// string's text is parsed in the ANSI code page, which does not hold the
// inputs' non-ASCII text). Beside them, what tells a gap's cause: a raw
// Xerces DOM parse and SAX parse of the file's bytes from memory (the same
// Xerces library as the module's, without the module) and a loop of small
// heap blocks ("heap -"). Exit status 1 when anything fails.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/SAXParser.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include "LoadedModule.h"
#include "TextConversions.h"
#include "qvcore/qvcore.h"
#include "qvhost/HostObjectFactory.h"
#include "qvxerces/ComPtr.h"
#include "qvxerces/IQV_XMLDOMDocument.h"
#include "qvxerces/IQV_XMLSAXParser.h"
#include "qvxerces/QVXMLDocumentOptions.h"

namespace {

// The benchmark's load: the default options without validation (the inputs
// have no grammar).
constexpr unsigned long kLoadOptions = QVXML_OPT_DEFAULT & ~static_cast<unsigned long>(QVXML_OPT_VALIDATE);
// The record shape's leaf fields per row.
constexpr ULONG kRecordColumns = 8;

std::optional<std::string> ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(file.tellg()), '\0');
    file.seekg(0);
    if (!file.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        return std::nullopt;
    return bytes;
}

// Milliseconds that `operation` took; nothing when it failed.
template <class Operation>
std::optional<double> Timed(Operation operation)
{
    const auto started = std::chrono::steady_clock::now();
    if (!operation())
        return std::nullopt;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

bool Load(const qvxml::LoadedModule& module, IQV_HostString* text)
{
    ComPtr<IQV_XMLDOMDocument> document;
    return module.QV_CreateXMLDOMDocument(document.Receive()) == S_OK &&
           document->SetDOMOptions(kLoadOptions) == S_OK && document->LoadDocumentFromMemory(text) == S_OK;
}

bool Import(const qvxml::LoadedModule& module, IQV_HostString* path)
{
    ComPtr<IQV_XMLSAXParser> parser;
    IQV_XMLSAXHandler* handler = nullptr;
    if (module.QV_CreateXMLSAXParser(parser.Receive()) != S_OK ||
        parser->CreateHandler(nullptr, 0, QVXML_SAXHANDLER_DEFAULTIMPORT, &handler) != S_OK)
        return false;
    handler->SetColumnCount(kRecordColumns);
    return parser->ParseFile(path) == S_OK;
}

bool RawXercesParse(const std::string& bytes, bool intoTree)
{
    using namespace XERCES_CPP_NAMESPACE;
    try {
        MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), "input");
        if (intoTree) {
            XercesDOMParser parser;
            parser.parse(source);
            return parser.getErrorCount() == 0 && parser.getDocument() != nullptr;
        }
        SAXParser parser;
        parser.parse(source);
        return parser.getErrorCount() == 0;
    } catch (...) {
        return false;
    }
}

// Eight rounds of a million blocks of 16 to 135 bytes, made and freed.
bool HeapRounds()
{
    std::vector<void*> blocks(std::size_t{1} << 20);
    for (int round = 0; round < 8; ++round) {
        for (std::size_t index = 0; index < blocks.size(); ++index)
            blocks[index] = ::operator new(16 + (index * 7) % 120);
        for (void* block : blocks)
            ::operator delete(block);
    }
    return true;
}

bool Report(const char* operation, const std::string& input, std::optional<double> milliseconds)
{
    if (!milliseconds) {
        std::fprintf(stderr, "qvx_crosstime: %s of %s failed\n", operation, input.c_str());
        return false;
    }
    std::printf("%s %s %.1f\n", operation, input.c_str(), *milliseconds);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: qvx_crosstime MODULE FOLDER INPUT...\n");
        return 2;
    }
    qvxml::LoadedModule module;
    std::string error;
    if (!module.Load(argv[1], error)) {
        std::fprintf(stderr, "qvx_crosstime: %s\n", error.c_str());
        return 2;
    }
    bool ok = true;
    // Xerces as the raw parses use it, besides the module's own use.
    XERCES_CPP_NAMESPACE::XMLPlatformUtils::Initialize();
    {
        qvhost::HostObjectFactory factory;
        module.QV_SetObjectFactory(&factory);
        for (int index = 3; index < argc; ++index) {
            const std::string input = argv[index];
            const std::string path = std::string(argv[2]) + "/" + input + ".xml";
            const std::optional<std::string> bytes = ReadFile(path);
            const std::optional<WideString> text = bytes ? qvxml::Utf8ToUtf16(*bytes) : std::nullopt;
            const std::optional<WideString> widePath = qvxml::Utf8ToUtf16(path);
            ComPtr<IQV_HostString> hostText;
            ComPtr<IQV_HostString> hostPath;
            if (!text || !widePath || QVCORE_CreateString(text->c_str(), hostText.Receive()) != S_OK ||
                QVCORE_CreateString(widePath->c_str(), hostPath.Receive()) != S_OK) {
                std::fprintf(stderr, "qvx_crosstime: %s cannot be read as UTF-8\n", input.c_str());
                ok = false;
                continue;
            }
            ok = Report("load", input, Timed([&] { return Load(module, hostText.Get()); })) && ok;
            ok = Report("import", input, Timed([&] { return Import(module, hostPath.Get()); })) && ok;
            ok = Report("xerces-dom", input, Timed([&] { return RawXercesParse(*bytes, true); })) && ok;
            ok = Report("xerces-sax", input, Timed([&] { return RawXercesParse(*bytes, false); })) && ok;
        }
        ok = Report("heap", "-", Timed(HeapRounds)) && ok;
        module.QV_SetObjectFactory(nullptr);
    }
    module.Unload();
    XERCES_CPP_NAMESPACE::XMLPlatformUtils::Terminate();
    return ok ? 0 : 1;
}
