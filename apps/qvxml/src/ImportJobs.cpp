#include "ImportJobs.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "Diagnostics.h"
#include "Files.h"
#include "Progress.h"
#include "TextConversions.h"
#include "qvcore/qvcore.h"
#include "qvhost/HostTemplate.h"
#include "qvxerces/ComPtr.h"
#include "qvxerces/IQV_XMLSAXParser.h"

namespace qvxml {

namespace {

using qvhost::HostTemplate;

std::optional<std::int16_t> ColumnCount(const std::string& text)
{
    int count = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (error != std::errc() || end != text.data() + text.size() || count < 0 || count > INT16_MAX)
        return std::nullopt;
    return static_cast<std::int16_t>(count);
}

ComPtr<IQV_HostString> HostString(const WideString& text)
{
    ComPtr<IQV_HostString> string;
    if (FAILED(QVCORE_CreateString(text.c_str(), string.Receive())))
        return {};
    return string;
}

std::string Escaped(const WCHAR* value)
{
    std::string escaped;
    for (const char c : Utf16ToUtf8(value)) {
        switch (c) {
        case '\t':
            escaped += "\\t";
            break;
        case '\r':
            escaped += "\\r";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\\':
            escaped += "\\\\";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// The rows as a host reads a table: GetRow for the record that opens a row,
// GetNextRecord for the following ones.
void PrintRows(IQV_XMLSAXHandler* import)
{
    QVXML_SAXRECORD* record = nullptr;
    if (import->GetRow(&record) != S_OK)
        return;
    bool firstInRow = true;
    do {
        if (record->bRowStart == 1 && !firstInRow)
            PutOut("\n");
        if (!firstInRow && record->bRowStart != 1)
            PutOut("\t");
        if (record->pszValue)
            PutOut(Escaped(record->pszValue));
        firstInRow = false;
    } while (import->GetNextRecord(&record) == S_OK);
    PutOut("\n");
}

// The parse's problem as FILE:LINE:COLUMN: fatal error: MESSAGE; false when
// the parser has none to tell.
bool PrintProblem(IQV_XMLSAXParser* parser, const InputFile& input)
{
    ComPtr<IQV_XMLSAXError> error;
    if (FAILED(parser->GetError(error.Receive())) || !error)
        return false;
    ULONG line = 0;
    ULONG column = 0;
    const XMLCh* message = nullptr;
    error->GetLineNumber(&line);
    error->GetColumnNumber(&column);
    error->GetMessage(&message);
    if (message == nullptr || *message == 0)
        return false;
    std::fprintf(stderr, "%s:%u:%u: fatal error: %s\n", input.Shown().c_str(), static_cast<unsigned>(line),
                 static_cast<unsigned>(column), Utf16ToUtf8(message).c_str());
    return true;
}

// Parses the file operand, by name or (asString) its text as a host string,
// through the parser's current handler; answers the exit status.
int ParseInput(IQV_XMLSAXParser* parser, bool asString, const std::string& operand, bool quiet)
{
    InputFile input;
    ComPtr<IQV_HostString> argument;
    if (asString) {
        std::string bytes;
        if (const int status = input.ReadBytes(operand, bytes))
            return status;
        const auto text = Utf8ToUtf16(bytes);
        if (!text)
            return Fail(kExitDocumentProblems, input.Shown() + ": is not UTF-8 text");
        // A host string ends at its first NUL; such a text would be cut silently.
        if (text->find(QV_TEXT('\0')) != WideString::npos)
            return Fail(kExitDocumentProblems, input.Shown() + ": holds a NUL character");
        argument = HostString(*text);
    } else {
        if (const int status = input.Prepare(operand))
            return status;
        argument = HostString(*Utf8ToUtf16(input.ModuleName()));
    }
    if (!argument)
        return Fail(kExitOutOfMemory, input.Shown() + ": out of memory");
    HRESULT hr = S_OK;
    {
        const Progress progress(!quiet, "importing", input.Shown(), input.ModuleName(), Progress::Watch::Reading,
                                asString ? 0 : input.Size());
        hr = asString ? parser->ParseString(argument.Get()) : parser->ParseFile(argument.Get());
    }
    if (FAILED(hr)) {
        if (hr == E_OUTOFMEMORY || !PrintProblem(parser, input))
            return FailCall(input.Shown(), "cannot be imported", hr);
        return kExitDocumentProblems;
    }
    return kExitOk;
}

// Makes the parser's handler of type in pool (null: the parser's own), with
// the host's list for the template kinds; null when it cannot be made.
IQV_XMLSAXHandler* MakeHandler(IQV_XMLSAXParser* parser, ULONG type, const HostTemplate* hostTemplate, int& status)
{
    // Lent by the parser, which keeps it until the next one or until it goes.
    IQV_XMLSAXHandler* handler = nullptr;
    const HRESULT hr = parser->CreateHandler(hostTemplate ? hostTemplate->Pool() : nullptr, 0, type, &handler);
    if (FAILED(hr)) {
        status = FailCall("import", "cannot make the import's handler", hr);
        return nullptr;
    }
    if (hostTemplate)
        handler->SetTemplateList(hostTemplate->List());
    return handler;
}

}  // namespace

int RunImport(const LoadedModule& module, const Invocation& invocation)
{
    const auto columns = ColumnCount(invocation.operands[0]);
    if (!columns)
        return Fail(kExitUsage,
                    "import: COLUMNS must be a number from 0 to 32767, not '" + invocation.operands[0] + "'");
    const std::string& file = invocation.operands[1];

    // The log is written beside its place and put there when the import is done.
    OutputFile log;
    if (invocation.traceLog) {
        if (const int status = log.Prepare(*invocation.traceLog))
            return status;
    }

    // In the order they must outlive each other: the template's items and the
    // log are used, without references, by the parser's handler until the
    // parser goes.
    std::optional<HostTemplate> hostTemplate;
    ComPtr<IQV_XMLTrace> trace;
    ComPtr<IQV_XMLSAXParser> parser;
    HRESULT hr = module.QV_CreateXMLSAXParser(parser.Receive());
    if (FAILED(hr))
        return FailCall(file, "cannot make a parser", hr);

    int status = kExitOk;
    IQV_XMLSAXHandler* import = nullptr;
    if (!invocation.templateFile) {
        import = MakeHandler(parser.Get(), QVXML_SAXHANDLER_DEFAULTIMPORT, nullptr, status);
    } else {
        hostTemplate.emplace();
        if (!*hostTemplate)
            return Fail(kExitOutOfMemory, *invocation.templateFile + ": out of memory");
        if (!MakeHandler(parser.Get(), QVXML_SAXHANDLER_TEMPLATEPARSER, &*hostTemplate, status))
            return status;
        if ((status = ParseInput(parser.Get(), invocation.fromMemory, *invocation.templateFile, invocation.quiet)))
            return status;
        hostTemplate->DropBandAndNumberColumns();
        import = MakeHandler(parser.Get(), QVXML_SAXHANDLER_TEMPLATEIMPORT, &*hostTemplate, status);
    }
    if (!import)
        return status;
    import->SetColumnCount(*columns);

    if (invocation.traceLog) {
        const auto logName = Utf8ToUtf16(log.ModuleName());
        hr = module.QV_CreateXMLTrace(trace.Receive());
        if (SUCCEEDED(hr))
            hr = trace->Open(QVXML_TRACE_ON, logName->c_str());
        if (FAILED(hr))
            return FailCall(log.Shown(), "cannot open the trace log", hr);
        import->SetTrace(trace.Get());
    }

    if ((status = ParseInput(parser.Get(), invocation.fromMemory, file, invocation.quiet)))
        return status;
    PrintRows(import);
    if (!trace)
        return kExitOk;
    // The log is closed with its last reference, after the parser that uses it.
    parser.Reset();
    trace.Reset();
    return log.Commit();
}

}  // namespace qvxml
