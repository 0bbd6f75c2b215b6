/*
 * Loads one document, from a file or from the file's text in memory, and prints the problems
 * reported on the way. RunLoadJob attaches a listener, runs the load, detaches the listener and
 * then goes through the calls it recorded. The arguments must have passed LoadJobArgumentsFit,
 * because their number alone decides where the text comes from.
 */
#include "LoadJobs.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include "TextConversions.h"
#include "qvcore/qvcore.h"
#include "qvhost/HostErrorListener.h"
#include "qvxerces/ComPtr.h"
#include "qvxerces/IQV_XMLDOMDocument.h"
#include "qvxerces/IQV_XMLSAXError.h"
#include "qvxerces/QVXMLDocumentOptions.h"

namespace qvxml {

namespace {

std::optional<std::string> ReadFile(const std::string& path)
{
    // Opening at the end makes tellg give the size, so the bytes are read in one call after going
    // back to the start. An empty file gives an empty string, not nullopt.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(file.tellg()), '\0');
    file.seekg(0);
    if (!file.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        return std::nullopt;
    return bytes;
}

const char* KindOf(qvhost::HostErrorListener::Method method)
{
    switch (method) {
    case qvhost::HostErrorListener::Method::Warning:
        return "warning";
    case qvhost::HostErrorListener::Method::Error:
        return "error";
    // ResetErrors would land here too, so the caller skips those calls first.
    default:
        return "fatal error";
    }
}

}  // namespace

bool IsLoadJob(const std::string& command) { return command == "load"; }

bool LoadJobArgumentsFit(const std::vector<std::string>& arguments)
{
    return arguments.size() == 1 || (arguments.size() == 2 && arguments[0] == "--memory");
}

bool RunLoadJob(const LoadedModule& module, const std::vector<std::string>& arguments)
{
    // Two arguments mean --memory and a path; a single one is the path, which is why back() fits
    // both.
    const bool fromMemory = arguments.size() == 2;
    const std::string& path = arguments.back();
    ComPtr<IQV_XMLDOMDocument> document;
    HRESULT hr = module.QV_CreateXMLDOMDocument(document.Receive());
    if (FAILED(hr) || !document) {
        std::fprintf(stderr, "qvxml: QV_CreateXMLDOMDocument failed: 0x%08X\n", static_cast<unsigned>(hr));
        return false;
    }
    qvhost::HostErrorListener listener;
    // The listener is a local declared after the document and so is destroyed before it. Each
    // return from here on therefore comes after the listener has been detached.
    document->SetParseErrorListener(&listener,
                                    QVXML_SEVERITY_WARNING | QVXML_SEVERITY_ERROR | QVXML_SEVERITY_FATALERROR);

    // Holds the file's contents with --memory, otherwise the file's name.
    std::optional<WideString> text;
    if (fromMemory) {
        const std::optional<std::string> bytes = ReadFile(path);
        text = bytes ? Utf8ToUtf16(*bytes) : std::nullopt;
    } else {
        text = Utf8ToUtf16(path);
    }
    if (!text) {
        std::fprintf(stderr, "qvxml: %s cannot be read as UTF-8\n", path.c_str());
        document->SetParseErrorListener(nullptr, 0);
        return false;
    }
    ComPtr<IQV_HostString> argument;
    QVCORE_CreateString(text->c_str(), argument.Receive());
    hr = fromMemory ? document->LoadDocumentFromMemory(argument.Get()) : document->LoadDocument(argument.Get());
    document->SetParseErrorListener(nullptr, 0);

    // The problems are printed before hr is looked at, so a failed load still shows them.
    bool fatal = false;
    for (const auto& call : listener.Calls()) {
        if (call.method == qvhost::HostErrorListener::Method::ResetErrors)
            continue;
        fatal = fatal || call.method == qvhost::HostErrorListener::Method::FatalError;
        std::printf("%s\t%u\t%u\t%s\n", KindOf(call.method), static_cast<unsigned>(call.line),
                    static_cast<unsigned>(call.column), Utf16ToUtf8(call.message.c_str()).c_str());
    }
    if (FAILED(hr)) {
        std::fprintf(stderr, "qvxml: the load failed: 0x%08X\n", static_cast<unsigned>(hr));
        return false;
    }
    // A success code other than S_OK means that nothing was loaded, and the job fails. It fails as
    // well when the load gave S_OK but a fatal problem was reported.
    std::printf("%s: %s\n", path.c_str(), hr == S_OK ? (fatal ? "loaded, with a fatal problem" : "loaded") : "nothing loaded");
    return !fatal && hr == S_OK;
}

}  // namespace qvxml
