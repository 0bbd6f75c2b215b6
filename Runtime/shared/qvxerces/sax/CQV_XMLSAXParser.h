// CQV_XMLSAXParser: the object through which the host runs a SAX import
// (QV_CreateXMLSAXParser). It keeps the parser switches, makes the handler of
// the wanted kind, parses a file named by a host string or the text of a host
// string with a Xerces parser of its own (CQV_SAXParser, made at the first
// parse), and keeps the parse-error object of the last failed parse.
//
// The parse follows the module's parser-security rule (core/ParserSecurity.h):
// a document whose entities expand past the budget fails like any document
// with a fatal error.
#pragma once

#include <cstdint>

#include <xercesc/sax/InputSource.hpp>
#include <xercesc/sax/SAXException.hpp>
#include <xercesc/sax/SAXParseException.hpp>

#include "core/CQV_ComObject.h"
#include "core/Owners.h"
#include "core/ParserSecurity.h"
#include "core/SlotDeclaration.h"
#include "qvxerces/IQV_XMLSAXParser.h"
#include "sax/CQV_SAXParser.h"
#include "sax/CQV_XMLSAXHandler.h"

// A live object of the module, as every object the host can hold is.
class CQV_XMLSAXParser final
    : public CQV_ComObject<CQV_XMLSAXParser, IQV_XMLSAXParser, CountedReferences<1, LiveObject::Counted>> {
public:
    static constexpr InterfaceMapEntry kInterfaces[] = {
        QV_INTERFACE_ENTRY(CQV_XMLSAXParser, IUnknown, IQV_XMLSAXParser),
        QV_INTERFACE_ENTRY(CQV_XMLSAXParser, IQV_XMLSAXParser, IQV_XMLSAXParser),
    };

    // Made with MakeObject; nothing is made before the first parse.
    CQV_XMLSAXParser() noexcept = default;

    QVXML_SAXPARSER_SLOTS(QV_DECLARE_SLOT)

    CQV_XMLSAXParser(const CQV_XMLSAXParser&) = delete;
    CQV_XMLSAXParser& operator=(const CQV_XMLSAXParser&) = delete;

private:
    ~CQV_XMLSAXParser() = default;
    friend ComObjectBase;

    // What a parse reads: the source, and its size in bytes for the budget.
    struct Input {
        XercesOwner<XERCES_CPP_NAMESPACE::InputSource> source;
        std::uint64_t bytes = 0;
    };

    // Makes the Xerces parser when there is none and gives it the switches.
    HRESULT InitializeParser() noexcept;
    // The parse of every input: makeInput gives the Input, inside the one
    // place where the parse's exceptions become results. The host's objects
    // (the trace, host strings) may call back into the parser during it: it
    // holds a reference on the parser and the handler until it returns, and
    // refuses another handler or parse meanwhile.
    template <class MakeInput>
    HRESULT ParseInputSource(MakeInput&& makeInput) noexcept;
    // The one guard's clauses for a parse.
    struct ParseClauses;
    // A new parse-error object for problem, in place of the earlier one;
    // answers E_FAIL, also when none could be made.
    HRESULT RecordFailure(const XERCES_CPP_NAMESPACE::SAXParseException& problem) noexcept;
    HRESULT RecordFailure(const XERCES_CPP_NAMESPACE::SAXException& problem) noexcept;
    // After Xerces ran out of memory: the memory bound's fatal problem when
    // the parse had started and the bound was reached, else E_OUTOFMEMORY.
    HRESULT RecoverFromOutOfMemory(bool parseStarted) noexcept;

    // In the order they must outlive each other: the parse-error object may
    // outlive the rest in the host's hands; the memory manager of m_security
    // outlives the parser made with it; the handler goes first.
    ComPtr<IQV_XMLSAXError> m_error;
    ParserSecurity m_security;
    XercesOwner<CQV_SAXParser> m_parser;
    ComPtr<CQV_XMLSAXHandler> m_handler;
    ULONG64 m_userData = 0;
    ULONG m_doNamespaces = 0;
    ULONG m_doSchema = 0;
    ULONG m_fullChecking = 0;
    ULONG m_validationScheme = QVXML_SAXVALIDATE_NEVER;
    // Set while a parse runs: the handler and the Xerces parser are in use.
    bool m_parsing = false;
};
