/*
 * Loads an XML document and saves it again, to a file or as UTF-8 text on standard output. One
 * parser of the arguments serves both the check and the job: SaveJobArgumentsFit asks whether it
 * gives a result, and RunSaveJob parses again and uses that result.
 */
#include "SaveJobs.h"

#include <cstdio>
#include <optional>
#include <string>

#include "TextConversions.h"
#include "qvcore/qvcore.h"
#include "qvxerces/ComPtr.h"
#include "qvxerces/IQV_XMLDOMDocument.h"

namespace qvxml {

namespace {

struct SaveArguments {
    bool indent = false;
    // Not set: no --encoding was given, and SaveDocument gets a null encoding.
    std::optional<std::string> encoding;
    std::string input;
    // Not set: the text goes to standard output.
    std::optional<std::string> output;
};

// Options first, then IN and an optional OUT; nothing when they do not fit.
std::optional<SaveArguments> ParseSaveArguments(const std::vector<std::string>& arguments)
{
    SaveArguments parsed;
    std::size_t index = 0;
    for (; index < arguments.size(); ++index) {
        if (arguments[index] == "--indent") {
            parsed.indent = true;
        } else if (arguments[index] == "--encoding" && index + 1 < arguments.size()) {
            parsed.encoding = arguments[++index];
        } else {
            break;
        }
    }
    // What remains after the options is IN and perhaps OUT. "--indent a.xml b.xml" stops at index
    // 1 and leaves 2, so b.xml is the output.
    const std::size_t rest = arguments.size() - index;
    if (rest < 1 || rest > 2)
        return std::nullopt;
    parsed.input = arguments[index];
    if (rest == 2)
        parsed.output = arguments[index + 1];
    // Standard output always takes the text as UTF-8.
    if (!parsed.output && parsed.encoding)
        return std::nullopt;
    return parsed;
}

bool Failed(const char* call, HRESULT hr)
{
    std::fprintf(stderr, "qvxml: %s failed: 0x%08X\n", call, static_cast<unsigned>(hr));
    return false;
}

// A host string of UTF-8 text; null when it is not UTF-8.
ComPtr<IQV_HostString> HostStringOf(const std::string& text)
{
    ComPtr<IQV_HostString> string;
    if (const auto wide = Utf8ToUtf16(text))
        QVCORE_CreateString(wide->c_str(), string.Receive());
    return string;
}

}  // namespace

bool IsSaveJob(const std::string& command) { return command == "save"; }

bool SaveJobArgumentsFit(const std::vector<std::string>& arguments)
{
    return ParseSaveArguments(arguments).has_value();
}

bool RunSaveJob(const LoadedModule& module, const std::vector<std::string>& arguments)
{
    // Dereferenced without a check, so the arguments must have passed SaveJobArgumentsFit.
    const SaveArguments parsed = *ParseSaveArguments(arguments);
    ComPtr<IQV_XMLDOMDocument> document;
    HRESULT hr = module.QV_CreateXMLDOMDocument(document.Receive());
    if (FAILED(hr) || !document)
        return Failed("QV_CreateXMLDOMDocument", hr);

    const ComPtr<IQV_HostString> input = HostStringOf(parsed.input);
    if (!input) {
        std::fprintf(stderr, "qvxml: %s is not a UTF-8 name\n", parsed.input.c_str());
        return false;
    }
    hr = document->LoadDocument(input.Get());
    // Only S_OK goes on; other success codes are reported as failures too, as there would be no
    // loaded document to save.
    if (hr != S_OK)
        return Failed("LoadDocument", hr);

    const ULONG indent = parsed.indent ? 1 : 0;
    if (!parsed.output) {
        ComPtr<IQV_HostString> text;
        hr = document->SaveDocumentIntoString(indent, nullptr, text.Receive());
        if (hr != S_OK)
            return Failed("SaveDocumentIntoString", hr);
        const std::string bytes = HostStringToUtf8(text.Get());
        std::fwrite(bytes.data(), 1, bytes.size(), stdout);
        // The flush brings out write errors that buffering would hide until exit, and such an
        // error fails the job.
        return std::fflush(stdout) == 0;
    }

    const ComPtr<IQV_HostString> output = HostStringOf(*parsed.output);
    const ComPtr<IQV_HostString> encoding = parsed.encoding ? HostStringOf(*parsed.encoding) : ComPtr<IQV_HostString>();
    // A null encoding is an error only when one was asked for; this tells a name that could not be
    // converted from an option not given.
    if (!output || (parsed.encoding && !encoding)) {
        std::fprintf(stderr, "qvxml: OUT and ENC must be UTF-8 text\n");
        return false;
    }
    hr = document->SaveDocument(output.Get(), encoding.Get(), indent);
    if (hr != S_OK)
        return Failed("SaveDocument", hr);
    return true;
}

}  // namespace qvxml
