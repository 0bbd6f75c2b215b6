/*
 * Drives one SAX import through a single parser object that the constructor configures from the
 * bits of a settings word. Handlers are created on that parser, a parse then feeds them text, and
 * the caller walks the records afterwards. Callers must test Parser() first, because making a
 * handler and parsing both use the parser unchecked. A failed parse reads the error object before
 * its result is returned.
 */
#include "SaxRun.h"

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

}  // namespace

SaxRun::SaxRun(std::uint32_t settings)
{
    if (FAILED(QV_CreateXMLSAXParser(m_parser.Receive())) || !m_parser)
        return;
    // Settings 0x0D gives scheme 1, namespaces and schema on, full checking off, and a trace,
    // since bits 5 to 7 are zero.
    m_parser->SetValidationScheme(settings & kValidationSchemes);
    m_parser->SetDoNamespaces((settings & kNamespacesBit) != 0);
    m_parser->SetDoSchema((settings & kSchemaBit) != 0);
    m_parser->SetValidationSchemaFullChecking((settings & kFullCheckingBit) != 0);
    if ((settings & kTraceBits) == 0 && SUCCEEDED(QV_CreateXMLTrace(m_trace.Receive())) && m_trace) {
        m_traceFile = ScratchFolder() / "import.log";
        // A log that cannot be opened only drops the trace; the path stays set, so the destructor
        // still tries to remove the file.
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
    const HRESULT parsed = m_parser->ParseString(string.Get());
    if (FAILED(parsed))
        ReadError();
    return parsed;
}

void SaxRun::ReadRecords(IQV_XMLSAXHandler* handler)
{
    QVXML_SAXRECORD* record = nullptr;
    // Anything but S_OK, a success code such as S_FALSE included, means there is no first record
    // to read.
    if (handler->GetRow(&record) != S_OK)
        return;
    // Touch every value as a host copies it out.
    std::size_t characters = 0;
    // GetRow has already delivered a record, so it is read before the first advance.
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
    // The text may be null even on success, so both are tested before measuring it.
    if (SUCCEEDED(error->GetMessage(&text)) && text)
        static_cast<void>(std::char_traits<XMLCh>::length(text));
    if (SUCCEEDED(error->GetSystemId(&text)) && text)
        static_cast<void>(std::char_traits<XMLCh>::length(text));
}

}  // namespace qvx::fuzz
