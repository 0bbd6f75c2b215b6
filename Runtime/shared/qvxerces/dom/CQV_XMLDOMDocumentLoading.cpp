// The document's loads: a file or URL by its system id, or the text of a host
// string parsed in place as UTF-16LE. Problems that Xerces reports go to the
// parse-error handler and do not make a load fail; only an exception that
// leaves the parse does. Every parse follows the module's parser-security
// rule (core/ParserSecurity.h): past its bounds the parse stops with a fatal
// problem, reported like any other.
#include <string_view>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/IOException.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLURL.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "core/CQV_FileInputSource.h"
#include "core/ScopedFlag.h"
#include "dom/CQV_XMLDOMDocument.h"

XERCES_CPP_NAMESPACE_USE

namespace {

// A host string's text, or null when there is none (a null string, a null or
// empty text); a host object that throws gives none too.
const WCHAR* TextOfHostString(IQV_HostString* text) noexcept
{
    const WCHAR* read = nullptr;
    if (text)
        GuardExport(S_OK, [&] { return text->GetText(&read); });
    return read && *read ? read : nullptr;
}

// A system id with a scheme ("http://...", "file://..."): Xerces resolves
// it itself. Anything else names a file, which the module opens.
bool IsURL(const WCHAR* systemId) noexcept
{
    return WideStringView(systemId).find(QV_TEXT("://")) != WideStringView::npos;
}

}  // namespace

void CQV_XMLDOMDocument::ConfigureParser()
{
    ULONG options = 0;
    GetDOMOptions(&options);
    m_parser.setValidationScheme((options & QVXML_OPT_VALIDATE) ? XercesDOMParser::Val_Always
                                                                : XercesDOMParser::Val_Never);
    m_parser.setDoNamespaces((options & QVXML_OPT_NAMESPACES) != 0);
    m_parser.setCreateEntityReferenceNodes((options & QVXML_OPT_EXPANDENTITYREFS) == 0);
    m_parser.setExitOnFirstFatalError((options & QVXML_OPT_EXITONFATAL) != 0);
}

void CQV_XMLDOMDocument::RefuseDuringLoad() const
{
    if (m_loading)
        ThrowXMLwithMemMgr(IOException, XMLExcepts::Gen_ParseInProgress, XMLPlatformUtils::fgMemoryManager);
}

template <class Parse>
HRESULT CQV_XMLDOMDocument::Load(const WCHAR* methodName, std::uint64_t inputBytes, Parse&& parse)
{
    const HRESULT parsed = RunGuarded(kLoadPolicy, this, methodName, E_UNEXPECTED, [&] {
        RefuseDuringLoad();
        const ScopedFlag running(m_loading);
        ConfigureParser();
        m_errorHandler.resetErrors();
        m_parser.setErrorHandler(&m_errorHandler);
        const ParseFrame frame(m_security, m_parser, inputBytes);
        try {
            parse();
        } catch (const SAXParseException&) {
            // The budget stopped the parse; its fatal problem is reported.
        } catch (const OutOfMemoryException&) {
            // The memory bound stopped it: reported as the fatal problem it
            // is. Memory that really ran out ends the load.
            if (!m_security.MemoryBoundReached())
                throw;
            m_errorHandler.fatalError(m_security.MemoryProblem(m_parser.Position()));
        }
        return S_OK;
    });
    if (FAILED(parsed))
        return parsed;
    // Problems reported or not, the load takes whatever tree Xerces built;
    // without one the object may load again.
    m_pDocument = m_parser.getDocument();
    if (m_pDocument) {
        ApplyErrorChecking();
        // A tree the document object cannot link itself to (memory ran out)
        // is not taken: the load fails as one whose parse ran out, and the
        // object may load again.
        const HRESULT linked = RunGuarded(kLoadPolicy, this, methodName, E_UNEXPECTED, [&] {
            Reattach();
            return S_OK;
        });
        if (FAILED(linked))
            m_pDocument = nullptr;
        return linked;
    }
    return S_OK;
}

HRESULT CQV_XMLDOMDocument::LoadDocument(IQV_HostString* systemId)
{
    // The host's string and listener may let go of the object's last
    // reference; it goes when the load has returned.
    const CallReference held(*this);
    const WCHAR* const text = TextOfHostString(systemId);
    if (!text || m_pDocument)
        return S_FALSE;
    if (const HRESULT refused =
            RunGuarded(kLoadPolicy, this, QV_TEXT("CQV_XMLDOMDocument::LoadDocument()"), E_UNEXPECTED,
                       [&] {
                           RefuseDuringLoad();
                           return S_OK;
                       });
        FAILED(refused))
        return refused;
    // The module opens a local file itself, by the host's name or a file
    // URL's path, regular files only; Xerces reports a file it cannot read as
    // it always does, and reaches every other URL itself.
    XercesOwner<CQV_FileInputSource> input;
    const HRESULT made =
        RunGuarded(kLoadPolicy, this, QV_TEXT("CQV_XMLDOMDocument::LoadDocument()"), E_UNEXPECTED, [&] {
            MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager;
            if (!IsURL(text)) {
                input.reset(CQV_FileInputSource::ForName(text, manager));
            } else {
                XMLURL url(manager);
                if (XMLURL::parse(text, url) && !url.isRelative())
                    input.reset(CQV_FileInputSource::ForURL(url, manager));
            }
            if (input)
                input->KeepFile();
            return S_OK;
        });
    if (FAILED(made))
        return made;
    if (!input)
        return Load(QV_TEXT("CQV_XMLDOMDocument::LoadDocument()"), 0, [&] { m_parser.parse(text); });
    return Load(QV_TEXT("CQV_XMLDOMDocument::LoadDocument()"), input->Size(), [&] { m_parser.parse(*input); });
}

HRESULT CQV_XMLDOMDocument::LoadDocumentFromMemory(IQV_HostString* xmlText)
{
    // As LoadDocument.
    const CallReference held(*this);
    const WCHAR* const text = TextOfHostString(xmlText);
    ULONG length = 0;
    if (text)
        GuardExport(S_OK, [&] { return xmlText->GetLength(&length); });
    if (!text || length == 0 || m_pDocument)
        return S_FALSE;
    return Load(QV_TEXT("CQV_XMLDOMDocument::LoadDocumentFromMemory()"), std::uint64_t{length} * sizeof(WCHAR), [&] {
        // The host's characters in place: neither copied nor adopted.
        XercesOwner<MemBufInputSource> input(new (XMLPlatformUtils::fgMemoryManager) MemBufInputSource(
            reinterpret_cast<const XMLByte*>(text), XMLSize_t{length} * sizeof(WCHAR),
            static_cast<const XMLCh*>(nullptr), false, XMLPlatformUtils::fgMemoryManager));
        input->setEncoding(XMLUni::fgUTF16LEncodingString);
        m_parser.parse(*input);
    });
}
