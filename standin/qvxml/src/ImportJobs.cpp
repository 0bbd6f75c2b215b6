/*
 * Imports an XML data file through the module's SAX parser and prints the resulting rows.
 * RunImport reads the arguments, creates the parser and gives it a handler: the default import,
 * or, with a template, first a handler that parses the template into the host's list and then one
 * that imports by that list. The data file is parsed last, and the rows are read back from the
 * handler. The parser owns its handlers, so the rows must be printed while it is alive.
 */
#include "ImportJobs.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "TextConversions.h"
#include "qvcore/qvcore.h"
#include "qvhost/HostTemplate.h"
#include "qvxerces/ComPtr.h"
#include "qvxerces/IQV_XMLSAXParser.h"
#include "qvxerces/Owners.h"

namespace qvxml {

namespace {

using qvhost::HostTemplate;

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// The arguments after checking: ReadRequest fills it, and RunImport only reads it.
struct ImportRequest {
    bool asString = false;
    // Empty: no trace is written.
    std::string traceLog;
    // Empty: the default import.
    std::string templateFile;
    std::int16_t columns = 0;
    std::string file;
};

// Prints the message and the usage text and returns the exit status, so that a caller can return
// the call itself.
int ImportUsageError(const std::string& message)
{
    std::fprintf(stderr, "qvxml: %s\n\nusage: qvxml [--module PATH] import [ARGUMENTS]\n%s", message.c_str(),
                 QVXML_IMPORT_USAGE);
    return kExitUsage;
}

std::optional<std::int16_t> ColumnCount(const std::string& text)
{
    int count = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    // The whole text must be a number in range. "12a" fails because the conversion stops at the
    // "a", "-1" and "32768" fail on the range, and empty text is a conversion error. The range
    // check also makes the cast to 16 bits lossless.
    if (error != std::errc() || end != text.data() + text.size() || count < 0 || count > INT16_MAX)
        return std::nullopt;
    return static_cast<std::int16_t>(count);
}

std::string HResultText(HRESULT hr)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
    return text;
}

ComPtr<IQV_HostString> HostString(const WideString& text)
{
    ComPtr<IQV_HostString> string;
    if (FAILED(QVCORE_CreateString(text.c_str(), string.Receive())))
        return {};
    return string;
}

// The file's UTF-8 text as a host string (a mark stays, and makes the module
// read the text as UTF-16), or why it cannot be one.
ComPtr<IQV_HostString> FileText(const std::string& path, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    // Inserting no characters sets the output stream's fail bit, so an empty file ends here as
    // well as one that cannot be opened.
    if (!file || !(bytes << file.rdbuf())) {
        error = "cannot read " + path;
        return {};
    }
    const auto text = Utf8ToUtf16(bytes.str());
    if (!text) {
        error = path + " is not UTF-8 text";
        return {};
    }
    // A host string ends at its first NUL; such a text would be cut silently.
    if (text->find(QV_TEXT('\0')) != WideString::npos) {
        error = path + " holds a NUL character";
        return {};
    }
    ComPtr<IQV_HostString> string = HostString(*text);
    if (!string)
        error = "out of memory";
    return string;
}

// Tabs and line feeds separate values and rows in the output, so those inside a value are written
// as escapes, and the backslash is doubled to keep the escapes unambiguous. Going byte by byte is
// correct for UTF-8, since the bytes of a multi-byte character are all 0x80 or above and match no
// case.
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
    // Without a first record nothing is printed, not even an empty line.
    if (import->GetRow(&record) != S_OK)
        return;
    bool firstInRow = true;
    do {
        // The separator goes before a record, once it is known whether that record opens a row.
        // Records a, b, c with bRowStart 1, 0, 1 print a, tab, b, line feed, c; the last line feed
        // comes after the loop. The first record gets no separator whatever its bRowStart.
        if (record->bRowStart == 1 && !firstInRow)
            std::fputc('\n', stdout);
        if (!firstInRow && record->bRowStart != 1)
            std::fputc('\t', stdout);
        // A null value leaves its cell empty, but its separator has been written, so the later
        // values keep their columns.
        if (record->pszValue)
            std::fputs(Escaped(record->pszValue).c_str(), stdout);
        firstInRow = false;
    } while (import->GetNextRecord(&record) == S_OK);
    std::fputc('\n', stdout);
}

// Adds the place and text of the problem after a failed parse. Values that cannot be read keep
// their defaults, 0 or a placeholder, and without an error object nothing is added.
void PrintProblem(IQV_XMLSAXParser* parser)
{
    ComPtr<IQV_XMLSAXError> error;
    if (FAILED(parser->GetError(error.Receive())))
        return;
    ULONG line = 0;
    ULONG column = 0;
    const XMLCh* message = nullptr;
    const XMLCh* systemId = nullptr;
    error->GetLineNumber(&line);
    error->GetColumnNumber(&column);
    error->GetMessage(&message);
    error->GetSystemId(&systemId);
    std::fprintf(stderr, "qvxml: %s, line %u, column %u: %s\n",
                 systemId ? Utf16ToUtf8(systemId).c_str() : "(no system id)", static_cast<unsigned>(line),
                 static_cast<unsigned>(column), message ? Utf16ToUtf8(message).c_str() : "(no message)");
}


// Parses file, by name or (asString) its text as a host string, through the
// parser's current handler; says why when it fails.
bool ParseInput(IQV_XMLSAXParser* parser, bool asString, const std::string& file)
{
    // The name is converted in both modes, so a name that is not UTF-8 is refused with --string
    // too, although only ParseFile needs the wide form.
    const auto fileName = Utf8ToUtf16(file);
    if (!fileName) {
        std::fprintf(stderr, "qvxml: %s is not a UTF-8 file name\n", file.c_str());
        return false;
    }
    std::string error;
    ComPtr<IQV_HostString> input = asString ? FileText(file, error) : HostString(*fileName);
    if (!input) {
        // FileText sets a message whenever it returns null, so an empty one means that the host
        // string for the file name could not be made.
        std::fprintf(stderr, "qvxml: %s\n", error.empty() ? "out of memory" : error.c_str());
        return false;
    }
    const HRESULT hr = asString ? parser->ParseString(input.Get()) : parser->ParseFile(input.Get());
    if (FAILED(hr)) {
        std::fprintf(stderr, "qvxml: the parse of %s failed: %s\n", file.c_str(), HResultText(hr).c_str());
        PrintProblem(parser);
        return false;
    }
    return true;
}

// Makes the parser's handler of type in pool (null: the parser's own), with
// the host's list for the template kinds; null when it cannot be made.
IQV_XMLSAXHandler* MakeHandler(IQV_XMLSAXParser* parser, ULONG type, const HostTemplate* hostTemplate)
{
    // Lent by the parser, which keeps it until the next one or until it goes.
    IQV_XMLSAXHandler* handler = nullptr;
    const HRESULT hr = parser->CreateHandler(hostTemplate ? hostTemplate->Pool() : nullptr, 0, type, &handler);
    if (FAILED(hr)) {
        std::fprintf(stderr, "qvxml: CreateHandler failed: %s\n", HResultText(hr).c_str());
        return nullptr;
    }
    // The list is set before the handler is returned, and so before a parse can run through it:
    // the template parser needs it for the items, and the template import works from the same one.
    if (hostTemplate)
        handler->SetTemplateList(hostTemplate->List());
    return handler;
}

std::optional<ImportRequest> ReadRequest(const std::vector<std::string>& arguments, std::string& error)
{
    ImportRequest request;
    std::size_t next = 0;
    // An option with a value steps over it inside the loop, and the loop's own step then moves to
    // the next argument. For "--trace log 3 data.xml" next ends at 2, which leaves the two
    // arguments required below. An option that lacks its value falls through to the error branch.
    for (; next < arguments.size() && arguments[next].starts_with("--"); ++next) {
        if (arguments[next] == "--string") {
            request.asString = true;
        } else if (arguments[next] == "--trace" && next + 1 < arguments.size()) {
            request.traceLog = arguments[++next];
        } else if (arguments[next] == "--template" && next + 1 < arguments.size()) {
            request.templateFile = arguments[++next];
        } else {
            error = "import: unknown option or missing file: " + arguments[next];
            return std::nullopt;
        }
    }
    if (arguments.size() - next != 2) {
        error = "wrong number of arguments for import";
        return std::nullopt;
    }
    const auto columns = ColumnCount(arguments[next]);
    if (!columns) {
        error = "import: COLUMNS must be a number from 0 to 32767: " + arguments[next];
        return std::nullopt;
    }
    request.columns = *columns;
    request.file = arguments[next + 1];
    return request;
}

}  // namespace

int RunImport(const LoadedModule& module, const std::vector<std::string>& arguments)
{
    std::string error;
    const auto request = ReadRequest(arguments, error);
    if (!request)
        return ImportUsageError(error);
    // Converted before anything is created, so a bad name ends as a usage error with status 2 and
    // not as a failed import.
    const auto logName = Utf8ToUtf16(request->traceLog);
    if (!logName)
        return ImportUsageError("LOG must be UTF-8 text");

    // In the order they must outlive each other: the template's items and the
    // log are used, without references, by the parser's handler until the
    // parser goes.
    std::optional<HostTemplate> hostTemplate;
    // Locals are destroyed in reverse order, on early returns too: the parser goes first, then the
    // trace, then the template.
    ComPtr<IQV_XMLTrace> trace;
    ComPtr<IQV_XMLSAXParser> parser;
    HRESULT hr = module.QV_CreateXMLSAXParser(parser.Receive());
    if (FAILED(hr)) {
        std::fprintf(stderr, "qvxml: QV_CreateXMLSAXParser failed: %s\n", HResultText(hr).c_str());
        return kExitFailure;
    }

    IQV_XMLSAXHandler* import = nullptr;
    if (request->templateFile.empty()) {
        import = MakeHandler(parser.Get(), QVXML_SAXHANDLER_DEFAULTIMPORT, nullptr);
    } else {
        hostTemplate.emplace();
        if (!*hostTemplate) {
            std::fprintf(stderr, "qvxml: out of memory\n");
            return kExitFailure;
        }
        // The template goes through the same parser as the data, and --string applies to both
        // files.
        if (!MakeHandler(parser.Get(), QVXML_SAXHANDLER_TEMPLATEPARSER, &*hostTemplate) ||
            !ParseInput(parser.Get(), request->asString, request->templateFile))
            return kExitFailure;
        // Must come after the template parse, which makes the items, and before the data is parsed
        // into the columns numbered here.
        hostTemplate->DropBandAndNumberColumns();
        import = MakeHandler(parser.Get(), QVXML_SAXHANDLER_TEMPLATEIMPORT, &*hostTemplate);
    }
    if (!import)
        return kExitFailure;
    import->SetColumnCount(request->columns);

    // The trace is attached to the import handler alone, after a template has been parsed and
    // before the data is, so it does not cover the template's parse.
    if (!request->traceLog.empty()) {
        hr = module.QV_CreateXMLTrace(trace.Receive());
        if (SUCCEEDED(hr))
            hr = trace->Open(QVXML_TRACE_ON, logName->c_str());
        if (FAILED(hr)) {
            std::fprintf(stderr, "qvxml: cannot open the trace log %s: %s\n", request->traceLog.c_str(),
                         HResultText(hr).c_str());
            return kExitFailure;
        }
        import->SetTrace(trace.Get());
    }

    // Rows are printed only after the whole file has parsed; a failed parse prints none of those
    // read before the problem.
    if (!ParseInput(parser.Get(), request->asString, request->file))
        return kExitFailure;
    PrintRows(import);
    return kExitOk;
}

}  // namespace qvxml
