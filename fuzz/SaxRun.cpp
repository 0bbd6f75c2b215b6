/*
 * Drives one SAX import per object, with every choice taken from the bits of one settings word.
 * The constructor makes and configures the parser and perhaps a trace log; MakeHandler then ties
 * handlers to that parser and trace, and Parse feeds the text from memory or through a scratch
 * file. ReadRecords and the error path read back what the run produced and discard it, since only
 * the reading matters. Handlers are made before the text is parsed and read while the object
 * lives.
 */
#include "SaxRun.h"

#include <array>
#include <string_view>
#include <system_error>

#include "qvxerces/QVXMLExports.h"
#include "qvxerces/QVXMLSAXRecords.h"

namespace qvx::fuzz {

namespace {

// Which bits of the settings set what.
constexpr std::uint32_t kValidationSchemes = 3;  // never, always, auto (and 3, out of range)
constexpr std::uint32_t kNamespacesBit = 1u << 2;
constexpr std::uint32_t kSchemaBit = 1u << 3;
constexpr std::uint32_t kFullCheckingBit = 1u << 4;
// One run in eight writes a trace log.
constexpr std::uint32_t kTraceBits = 7u << 5;
// One run in two parses from a file that QV_StringToFileEncoded wrote in
// one of four encodings (none named: the module's default).
constexpr std::uint32_t kFromFileBit = 1u << 12;
// Bits 13-14 pick the encoding: settings 0x5000 has bits 12 and 14 set, so the run goes through a
// file and (0x5000 >> 13) & 3 = 2 selects UTF-16LE. Bits 5-7 are zero there, so it also writes a
// trace log.
constexpr unsigned kFileEncodingShift = 13;
constexpr std::array<const char*, 4> kFileEncodings = {nullptr, "UTF-8", "UTF-16LE", "ISO-8859-1"};

}  // namespace

SaxRun::SaxRun(std::uint32_t settings)
    : m_fromFile((settings & kFromFileBit) != 0), m_fileEncoding(kFileEncodings[(settings >> kFileEncodingShift) & 3])
{
    // On failure m_parser stays null. MakeHandler and Parse use it untested, so they need a run
    // whose parser was created.
    if (FAILED(QV_CreateXMLSAXParser(m_parser.Receive())) || !m_parser)
        return;
    m_parser->SetValidationScheme(settings & kValidationSchemes);
    m_parser->SetDoNamespaces((settings & kNamespacesBit) != 0);
    m_parser->SetDoSchema((settings & kSchemaBit) != 0);
    m_parser->SetValidationSchemaFullChecking((settings & kFullCheckingBit) != 0);
    if ((settings & kTraceBits) == 0 && SUCCEEDED(QV_CreateXMLTrace(m_trace.Receive())) && m_trace) {
        m_traceFile = ScratchFolder() / "import.log";
        // A trace that does not open is dropped and the run goes on without one; m_traceFile stays
        // set, so the destructor still tries the removal.
        if (FAILED(m_trace->Open(QVXML_TRACE_ON, m_traceFile.string<WCHAR>().c_str())))
            m_trace.Reset();
    }
}

SaxRun::~SaxRun()
{
    // The handlers use the trace without a reference: the parser goes first.
    m_parser.Reset();
    m_trace.Reset();
    if (!m_traceFile.empty()) {
        std::error_code ignored;
        std::filesystem::remove(m_traceFile, ignored);
    }
}

// Returns a plain pointer, null when creation fails; a null list leaves the handler without a
// template list.
IQV_XMLSAXHandler* SaxRun::MakeHandler(ULONG type, QVCORE_POOL pool, QVCORE_LIST list)
{
    IQV_XMLSAXHandler* handler = nullptr;
    if (FAILED(m_parser->CreateHandler(pool, 0, type, &handler)) || !handler)
        return nullptr;
    if (list)
        handler->SetTemplateList(list);
    if (m_trace)
        handler->SetTrace(m_trace.Get());
    return handler;
}

HRESULT SaxRun::Parse(WideStringView text)
{
    const ComPtr<IQV_HostString> string = HostString(text);
    if (!string)
        return E_OUTOFMEMORY;
    const HRESULT parsed = m_fromFile ? ParseFile(string.Get()) : m_parser->ParseString(string.Get());
    if (FAILED(parsed))
        ReadError();
    return parsed;
}

HRESULT SaxRun::ParseFile(IQV_HostString* text)
{
    const std::filesystem::path file = ScratchFolder() / "import.xml";
    const ComPtr<IQV_HostString> name = HostString(file.string<WCHAR>());
    if (!name)
        return E_OUTOFMEMORY;
    ComPtr<IQV_HostString> encoding;
    if (m_fileEncoding) {
        const std::string_view ascii(m_fileEncoding);
        encoding = HostString(WideString(ascii.begin(), ascii.end()));
    }
    // Stays E_FAIL when the file could not be written, so Parse reads the error object then too.
    HRESULT parsed = E_FAIL;
    if (SUCCEEDED(QV_StringToFileEncoded(text, name.Get(), encoding.Get())))
        parsed = m_parser->ParseFile(name.Get());
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    return parsed;
}

void SaxRun::ReadRecords(IQV_XMLSAXHandler* handler)
{
    QVXML_SAXRECORD* record = nullptr;
    if (handler->GetRow(&record) != S_OK)
        return;
    // Touch every value as a host copies it out.
    std::size_t characters = 0;
    // GetRow has already given the first record, so the body runs before GetNextRecord is asked.
    do {
        if (record->pszValue)
            characters += std::char_traits<XMLCh>::length(record->pszValue);
    } while (handler->GetNextRecord(&record) == S_OK);
    static_cast<void>(characters);
}

void SaxRun::ReadError()
{
    ComPtr<IQV_XMLSAXError> error;
    if (FAILED(m_parser->GetError(error.Receive())) || !error)
        return;
    ULONG number = 0;
    error->GetType(&number);
    error->GetLineNumber(&number);
    error->GetColumnNumber(&number);
    const XMLCh* text = nullptr;
    if (SUCCEEDED(error->GetMessage(&text)) && text)
        static_cast<void>(std::char_traits<XMLCh>::length(text));
    if (SUCCEEDED(error->GetSystemId(&text)) && text)
        static_cast<void>(std::char_traits<XMLCh>::length(text));
}

}  // namespace qvx::fuzz
