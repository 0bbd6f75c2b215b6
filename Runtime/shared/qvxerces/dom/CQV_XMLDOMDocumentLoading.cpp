// The document's loads: a file or URL by its system id, or the text of a host
// string parsed in place as UTF-16LE. Problems that Xerces reports go to the
// parse-error handler and do not make a load fail; only an exception that
// leaves the parse does.
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLUni.hpp>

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

template <class Parse>
HRESULT CQV_XMLDOMDocument::Load(const WCHAR* methodName, Parse&& parse)
{
    const HRESULT parsed = RunGuarded(kLoadPolicy, this, methodName, E_UNEXPECTED, [&] {
        ConfigureParser();
        m_errorHandler.resetErrors();
        m_parser.setErrorHandler(&m_errorHandler);
        parse();
        return S_OK;
    });
    if (FAILED(parsed))
        return parsed;
    // Problems reported or not, the load takes whatever tree Xerces built;
    // without one the object may load again.
    m_pDocument = m_parser.getDocument();
    if (m_pDocument) {
        ApplyErrorChecking();
        // Linking the tree cannot fail the load; a wrapper it could not link
        // is found again by its object only.
        GuardExport(S_OK, [&] { return Reattach() == 0 ? S_OK : E_FAIL; });
    }
    return S_OK;
}

HRESULT CQV_XMLDOMDocument::LoadDocument(IQV_HostString* systemId)
{
    const WCHAR* const text = TextOfHostString(systemId);
    if (!text || m_pDocument)
        return S_FALSE;
    return Load(u"CQV_XMLDOMDocument::LoadDocument()", [&] { m_parser.parse(text); });
}

HRESULT CQV_XMLDOMDocument::LoadDocumentFromMemory(IQV_HostString* xmlText)
{
    const WCHAR* const text = TextOfHostString(xmlText);
    ULONG length = 0;
    if (text)
        GuardExport(S_OK, [&] { return xmlText->GetLength(&length); });
    if (!text || length == 0 || m_pDocument)
        return S_FALSE;
    return Load(u"CQV_XMLDOMDocument::LoadDocumentFromMemory()", [&] {
        // The host's characters in place: neither copied nor adopted.
        XercesOwner<MemBufInputSource> input(new (XMLPlatformUtils::fgMemoryManager) MemBufInputSource(
            reinterpret_cast<const XMLByte*>(text), XMLSize_t{length} * sizeof(WCHAR), static_cast<const XMLCh*>(nullptr),
            false, XMLPlatformUtils::fgMemoryManager));
        input->setEncoding(XMLUni::fgUTF16LEncodingString);
        m_parser.parse(*input);
    });
}
