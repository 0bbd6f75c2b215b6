#include "sax/CQV_XMLSAXParser.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <utility>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>

#include "core/CQV_XMLSAXError.h"
#include "core/HostStringConversions.h"
#include "core/MethodGuard.h"
#include "core/ModuleAllocator.h"
#include "core/ModuleState.h"
#include "core/ScopedFlag.h"
#include "qvxerces/QVXMLExports.h"
#include "core/CQV_FileInputSource.h"
#include "sax/CQV_XMLSAXDefaultImport.h"
#include "sax/CQV_XMLSAXTemplateImport.h"
#include "sax/CQV_XMLSAXTemplateParser.h"

XERCES_CPP_NAMESPACE_USE

namespace {

// The system id that Xerces reports for problems in a host string's text.
constexpr XMLCh kStringSystemId[] = QV_TEXT("QVSaxParser");

// How ParseString hands a text to Xerces: the host string's own units (with a
// byte-order mark, or declared UTF-16LE), a byte-swapped copy (declared
// UTF-16BE), its UTF-8 conversion (declared UTF-8), or its conversion to the
// ANSI code page (anything else).
enum class TextForm { OwnUnits, SwappedUnits, Utf8, Ansi };

// The declarations that decide the form, tested in this order.
struct DeclarationPrefix {
    const WCHAR* text;
    TextForm form;
};
constexpr DeclarationPrefix kDeclarationPrefixes[] = {
    {QV_TEXT("<?xml version=\"1.0\" encoding=\"UTF-16LE\""), TextForm::OwnUnits},
    {QV_TEXT("<?xml version=\"1.0\" encoding=\"UTF-16BE\""), TextForm::SwappedUnits},
    {QV_TEXT("<?xml version=\"1.0\" encoding=\"UTF-8\""), TextForm::Utf8},
};

// A text that starts with a mark: FF FE or FE FF, or the UTF-8 mark EF BB
// followed by BF (or FF) as the text's third byte.
bool StartsWithByteOrderMark(const WCHAR* text) noexcept
{
    if (text[0] == 0xFEFF || text[0] == 0xFFFE)
        return true;
    // text[1] is at worst the terminator.
    const unsigned thirdByte = text[1] & 0xFFu;
    return text[0] == 0xBBEF && (thirdByte == 0xBF || thirdByte == 0xFF);
}

// The form of a text without a mark, from the first declaration prefix that
// its start matches, through the host's own string calls; nothing when there
// is no factory or one of those calls fails.
std::optional<TextForm> FormByDeclaration(IQV_HostString* text, ULONG length) noexcept
{
    const ComPtr<IQV_ObjectFactory> factory = ObjectFactoryReference();
    if (!factory)
        return std::nullopt;
    for (const DeclarationPrefix& prefix : kDeclarationPrefixes) {
        ComPtr<IQV_HostString> prefixString;
        if (FAILED(factory->CreateString(prefix.text, prefixString.Receive())) || !prefixString)
            return std::nullopt;
        ULONG prefixLength = 0;
        if (FAILED(prefixString->GetLength(&prefixLength)) || prefixLength == 0)
            return std::nullopt;
        // A text that is no longer than the prefix is not compared with it.
        if (length <= prefixLength)
            continue;
        ComPtr<IQV_HostString> start;
        if (FAILED(text->Substring(0, prefixLength - 1, start.Receive())) || !start)
            return std::nullopt;
        LONG order = 1;
        if (FAILED(prefixString->Compare(start.Get(), &order)))
            return std::nullopt;
        if (order == 0)
            return prefix.form;
    }
    return TextForm::Ansi;
}

// A high surrogate not followed by a low one, or a low one not after a high
// one: no code page holds it, and the conversion would put '?' in its place.
bool HoldsUnpairedSurrogate(const WCHAR* text) noexcept
{
    for (std::size_t index = 0; text[index]; ++index) {
        const WCHAR unit = text[index];
        if (unit >= 0xDC00 && unit <= 0xDFFF)
            return true;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (text[index + 1] < 0xDC00 || text[index + 1] > 0xDFFF)
                return true;
            ++index;
        }
    }
    return false;
}

constexpr XMLCh SwappedUnit(XMLCh unit) noexcept
{
    // Copied as they are: either reads as a mark, in one order or the other.
    if (unit == 0xFEFF || unit == 0xFFFE)
        return unit;
    return static_cast<XMLCh>((unit << 8) | (unit >> 8));
}

XercesOwner<InputSource> MemoryInput(const void* bytes, std::size_t count)
{
    return XercesOwner<InputSource>(new MemBufInputSource(static_cast<const XMLByte*>(bytes), count, kStringSystemId,
                                                          false, XMLPlatformUtils::fgMemoryManager));
}

// The parse's hold on the Xerces parser: the handler attached and the
// security rule in force from the start of a parse to its end, however it
// ends.
class ParseScope {
public:
    ParseScope(CQV_SAXParser& parser, CQV_XMLSAXHandler& handler, ParserSecurity& security, std::uint64_t bytes)
        : m_frame(security, parser, bytes), m_parser(parser)
    {
        parser.SetDocumentHandler(&handler);
    }
    ~ParseScope() { m_parser.SetDocumentHandler(nullptr); }
    ParseScope(const ParseScope&) = delete;
    ParseScope& operator=(const ParseScope&) = delete;

private:
    const ParseFrame m_frame;
    CQV_SAXParser& m_parser;
};

template <class Handler>
ComPtr<CQV_XMLSAXHandler> MakeHandlerOf(QVCORE_POOL pool, std::uint32_t flags, PoolOwner ownPool)
{
    return ComPtr<CQV_XMLSAXHandler>(MakeObject<Handler>(pool, flags, std::move(ownPool)).Detach());
}

// The handler of a type.
ComPtr<CQV_XMLSAXHandler> MakeHandler(ULONG type, QVCORE_POOL pool, std::uint32_t flags, PoolOwner ownPool)
{
    switch (type) {
    case QVXML_SAXHANDLER_DEFAULTIMPORT:
        return MakeHandlerOf<CQV_XMLSAXDefaultImport>(pool, flags, std::move(ownPool));
    case QVXML_SAXHANDLER_TEMPLATEPARSER:
        return MakeHandlerOf<CQV_XMLSAXTemplateParser>(pool, flags, std::move(ownPool));
    case QVXML_SAXHANDLER_TEMPLATEIMPORT:
        return MakeHandlerOf<CQV_XMLSAXTemplateImport>(pool, flags, std::move(ownPool));
    default:
        return MakeHandlerOf<CQV_XMLSAXHandler>(pool, flags, std::move(ownPool));
    }
}

}  // namespace

HRESULT CQV_XMLSAXParser::SetValidationScheme(ULONG scheme)
{
    if (scheme > QVXML_SAXVALIDATE_AUTO)
        return E_FAIL;
    m_validationScheme = scheme;
    return S_OK;
}

HRESULT CQV_XMLSAXParser::SetDoNamespaces(ULONG flag)
{
    m_doNamespaces = flag;
    return S_OK;
}

HRESULT CQV_XMLSAXParser::SetDoSchema(ULONG flag)
{
    m_doSchema = flag;
    return S_OK;
}

HRESULT CQV_XMLSAXParser::SetValidationSchemaFullChecking(ULONG flag)
{
    m_fullChecking = flag;
    return S_OK;
}

HRESULT CQV_XMLSAXParser::CreateHandler(QVCORE_POOL pool, ULONG flags, ULONG type, IQV_XMLSAXHandler** handler)
{
    // The running parse's handler stays until the parse returns.
    if (m_parsing)
        return E_FAIL;
    // The parser's reference is the handler's only one: it goes, and with it
    // any pool made for it.
    m_handler.Reset();
    const bool needsHostPool = type == QVXML_SAXHANDLER_TEMPLATEPARSER || type == QVXML_SAXHANDLER_TEMPLATEIMPORT;
    if (!pool && needsHostPool)
        return E_FAIL;
    return GuardExport(E_OUTOFMEMORY, [&] {
        PoolOwner ownPool;
        if (!pool) {
            ownPool.Reset(QVCORE_PoolCreate(0));
            if (!ownPool)
                return E_OUTOFMEMORY;
            pool = ownPool.Get();
            flags = 0;
        }
        m_handler = MakeHandler(type, pool, flags, std::move(ownPool));
        if (!m_handler)
            return E_OUTOFMEMORY;
        // Lent: the count of 1 stays the parser's.
        if (handler)
            *handler = m_handler.Get();
        return S_OK;
    });
}

HRESULT CQV_XMLSAXParser::ParseFile(IQV_HostString* fileName)
{
    if (m_parsing)
        return E_FAIL;
    // The host string may let go of the parser's last reference.
    const CallReference held(*this);
    const WCHAR* name = nullptr;
    if (fileName)
        fileName->GetText(&name);
    if (!name)
        return E_FAIL;
    return ParseInputSource([&] {
        auto source =
            XercesOwner<CQV_FileInputSource>(CQV_FileInputSource::ForName(name, XMLPlatformUtils::fgMemoryManager));
        source->KeepFile();
        const std::uint64_t bytes = source->Size();
        return Input{XercesOwner<InputSource>(source.release()), bytes};
    });
}

HRESULT CQV_XMLSAXParser::ParseString(IQV_HostString* xmlText)
{
    if (m_parsing)
        return E_FAIL;
    // The host's strings and factory may let go of the parser's last
    // reference.
    const CallReference held(*this);
    const WCHAR* text = nullptr;
    if (xmlText)
        xmlText->GetText(&text);
    if (!text)
        return E_FAIL;
    ULONG length = 0;
    xmlText->GetLength(&length);

    std::optional<TextForm> form = TextForm::OwnUnits;
    if (!StartsWithByteOrderMark(text))
        form = FormByDeclaration(xmlText, length);
    if (!form)
        return E_FAIL;

    // Every exception outside the parse itself is the allocator's.
    return GuardExport(E_OUTOFMEMORY, [&] {
        switch (*form) {
        case TextForm::OwnUnits:
            // Xerces finds the encoding in the bytes: the mark, or the
            // UTF-16LE form of the declaration.
            return ParseInputSource([&] {
                const std::size_t bytes = wcslen(text) * sizeof(XMLCh);
                return Input{MemoryInput(text, bytes), bytes};
            });
        case TextForm::SwappedUnits: {
            auto swapped = qvx::MakeArray<XMLCh>(std::size_t{length} + 1);
            for (ULONG index = 0; index < length; ++index)
                swapped[index] = SwappedUnit(text[index]);
            swapped[length] = 0;
            return ParseInputSource([&] {
                const std::size_t bytes = std::size_t{length} * sizeof(XMLCh);
                return Input{MemoryInput(swapped.get(), bytes), bytes};
            });
        }
        case TextForm::Utf8: {
            const std::int32_t size = QVCORE_WideToUTF8(nullptr, text, 0);
            auto utf8 = qvx::MakeArray<char>(static_cast<std::size_t>(std::max(size, 0)) + 1);
            utf8[0] = 0;
            QVCORE_WideToUTF8(utf8.get(), text, size);
            return ParseInputSource([&] {
                const std::size_t bytes = std::strlen(utf8.get());
                return Input{MemoryInput(utf8.get(), bytes), bytes};
            });
        }
        case TextForm::Ansi:
            break;
        }
        // Fails as a character the code page cannot hold fails.
        if (HoldsUnpairedSurrogate(text))
            return E_FAIL;
        const AnsiText ansi = WideToAnsi(text);
        if (!ansi)
            return E_FAIL;
        return ParseInputSource([&] {
            const std::size_t bytes = std::strlen(ansi.get());
            return Input{MemoryInput(ansi.get(), bytes), bytes};
        });
    });
}

HRESULT CQV_XMLSAXParser::GetError(IQV_XMLSAXError** error)
{
    if (!error)
        return E_POINTER;
    if (!m_error)
        return E_FAIL;
    *error = ComPtr<IQV_XMLSAXError>(m_error).Detach();
    return S_OK;
}

HRESULT CQV_XMLSAXParser::SetUserData(ULONG64 value)
{
    m_userData = value;
    return S_OK;
}

HRESULT CQV_XMLSAXParser::InitializeParser() noexcept
{
    return GuardExport(E_OUTOFMEMORY, [&] {
        if (!m_parser)
            m_parser.reset(new CQV_SAXParser(m_security));
        m_parser->setValidationScheme(static_cast<SAXParser::ValSchemes>(m_validationScheme));
        m_parser->setDoNamespaces(m_doNamespaces != 0);
        m_parser->setDoSchema(m_doSchema != 0);
        m_parser->setValidationSchemaFullChecking(m_fullChecking != 0);
        return S_OK;
    });
}

// What a parse answers for each exception that ends it: a parse problem goes
// into the parser's error object, a reached memory bound becomes the fatal
// problem it stands for, anything else is the parse's plain failure.
struct CQV_XMLSAXParser::ParseClauses {
    CQV_XMLSAXParser& parser;
    const bool& started;

    HRESULT ParseProblem(const SAXParseException& problem) noexcept { return parser.RecordFailure(problem); }
    HRESULT SAXProblem(const SAXException& problem) noexcept { return parser.RecordFailure(problem); }
    HRESULT OutOfMemory() noexcept { return parser.RecoverFromOutOfMemory(started); }
    HRESULT XercesProblem(const XMLException&) noexcept { return E_FAIL; }
    HRESULT DOMProblem(const DOMException&) noexcept { return E_FAIL; }
    HRESULT ModuleProblem(const CQVXML_Exception&) noexcept { return E_FAIL; }
    HRESULT NoMemory() noexcept { return E_OUTOFMEMORY; }
    HRESULT OtherProblem() noexcept { return E_FAIL; }
};

template <class MakeInput>
HRESULT CQV_XMLSAXParser::ParseInputSource(MakeInput&& makeInput) noexcept
{
    HRESULT result = InitializeParser();
    if (SUCCEEDED(result) && !m_handler)
        result = CreateHandler(nullptr, 0, QVXML_SAXHANDLER_BASE, nullptr);
    if (FAILED(result))
        return result;
    // ParseFile and ParseString hold the parser itself.
    const ComPtr<CQV_XMLSAXHandler> handler = m_handler;
    const ScopedFlag running(m_parsing);
    // Every fatal error, every error and (when the handler asks) every
    // warning leaves the parse as the handler's SAXParseException.
    bool started = false;
    return RunGuardedBy(ParseClauses{*this, started}, [&] {
        const Input input = makeInput();
        const ParseScope scope(*m_parser, *handler.Get(), m_security, input.bytes);
        started = true;
        m_parser->parse(*input.source);
        return S_OK;
    });
}

HRESULT CQV_XMLSAXParser::RecordFailure(const SAXParseException& problem) noexcept
{
    m_error.Reset();
    if (SUCCEEDED(CQV_XMLSAXError::Create(m_error.Receive())))
        m_error->SetSAXParseException(problem);
    return E_FAIL;
}

HRESULT CQV_XMLSAXParser::RecordFailure(const SAXException& problem) noexcept
{
    m_error.Reset();
    if (SUCCEEDED(CQV_XMLSAXError::Create(m_error.Receive())))
        m_error->SetSAXException(problem);
    return E_FAIL;
}

HRESULT CQV_XMLSAXParser::RecoverFromOutOfMemory(bool parseStarted) noexcept
{
    HRESULT result = E_OUTOFMEMORY;
    if (parseStarted && m_security.MemoryBoundReached())
        result =
            GuardExport(E_OUTOFMEMORY, [&] { return RecordFailure(m_security.MemoryProblem(m_parser->Position())); });
    // Xerces leaves a parser that ran out of memory marked as busy; the next
    // parse makes a new one.
    m_parser.reset();
    return result;
}

QVXML_API HRESULT QV_CreateXMLSAXParser(IQV_XMLSAXParser** parser)
{
    if (!parser)
        return E_POINTER;
    *parser = nullptr;
    return GuardExport(E_OUTOFMEMORY, [&] {
        *parser = MakeObject<CQV_XMLSAXParser>().Detach();
        return S_OK;
    });
}
