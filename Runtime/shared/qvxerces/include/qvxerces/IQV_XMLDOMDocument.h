// The interface of the document object: the node slots, then the document's
// own: node creation, a new tree, the options word, the way into its tree
// (document type, document element, element searches, import), loading,
// saving and the XML declaration.
#pragma once

#include "qvxerces/IQV_XMLDOMNode.h"

struct IQV_XMLDOMAttr;
struct IQV_XMLDOMCDATASection;
struct IQV_XMLDOMComment;
struct IQV_XMLDOMDocumentFragment;
struct IQV_XMLDOMDocumentType;
struct IQV_XMLDOMElement;
struct IQV_XMLDOMEntityReference;
struct IQV_XMLDOMImplementation;
struct IQV_XMLDOMProcessingInstruction;
struct IQV_XMLDOMText;

// The document slots in table order, after the node slots:
// X(slot, result type, name, parameter list, argument list), as
// QVXML_DOMNODE_SLOTS. A new slot goes at the end with the next number.
// clang-format off
#define QVXML_DOMDOCUMENT_SLOTS(X)                                                                                \
    /* A new tree with its document element and document type; the namespace URI and the ids may be null. */ \
    X(32, HRESULT, CreateDocument,                                                                                \
      (IQV_HostString* namespaceURI, IQV_HostString* documentElementQualifiedName,                                \
       IQV_HostString* documentTypeQualifiedName, IQV_HostString* publicId, IQV_HostString* systemId),            \
      (namespaceURI, documentElementQualifiedName, documentTypeQualifiedName, publicId, systemId))                \
    X(33, HRESULT, CreateElement, (IQV_HostString* tagName, IQV_XMLDOMElement** element), (tagName, element))     \
    X(34, HRESULT, CreateDocumentFragment, (IQV_XMLDOMDocumentFragment** fragment), (fragment))                   \
    X(35, HRESULT, CreateTextNode, (IQV_HostString* data, IQV_XMLDOMText** text), (data, text))                   \
    X(36, HRESULT, CreateComment, (IQV_HostString* data, IQV_XMLDOMComment** comment), (data, comment))           \
    X(37, HRESULT, CreateCDATASection, (IQV_HostString* data, IQV_XMLDOMCDATASection** section), (data, section)) \
    X(38, HRESULT, CreateDocumentType, (IQV_HostString* name, IQV_XMLDOMDocumentType** documentType),             \
      (name, documentType))                                                                                       \
    X(39, HRESULT, CreateProcessingInstruction,                                                                   \
      (IQV_HostString* target, IQV_HostString* data, IQV_XMLDOMProcessingInstruction** instruction),              \
      (target, data, instruction))                                                                                \
    X(40, HRESULT, CreateAttribute, (IQV_HostString* name, IQV_XMLDOMAttr** attribute), (name, attribute))        \
    X(41, HRESULT, CreateEntityReference, (IQV_HostString* name, IQV_XMLDOMEntityReference** reference),          \
      (name, reference))                                                                                          \
    /* Reads nothing and answers S_OK. */                                                                         \
    X(42, HRESULT, Reserved, (), ())                                                                              \
    /* The encoding may be null; an indent of 0 writes compact text. */                                           \
    X(43, HRESULT, SaveDocument, (IQV_HostString* fileName, IQV_HostString* encoding, ULONG indent),              \
      (fileName, encoding, indent))                                                                               \
    /* The second argument is not read. */                                                                        \
    X(44, HRESULT, SaveDocumentIntoString, (ULONG indent, void* reserved, IQV_HostString** text),                 \
      (indent, reserved, text))                                                                                   \
    X(45, HRESULT, GetDocumentType, (IQV_XMLDOMDocumentType** documentType), (documentType))                      \
    X(46, HRESULT, GetImplementation, (IQV_XMLDOMImplementation** implementation), (implementation))              \
    X(47, HRESULT, GetDocumentElement, (IQV_XMLDOMElement** element), (element))                                  \
    X(48, HRESULT, GetElementsByTagName, (IQV_HostString* tagName, IQV_XMLDOMNodeList** elements),                \
      (tagName, elements))                                                                                        \
    /* A deep of 0 copies the node alone (an element with its attributes). */                                    \
    X(49, HRESULT, ImportNode, (IQV_XMLDOMNode* node, ULONG deep, IQV_XMLDOMNode** imported),                     \
      (node, deep, imported))                                                                                     \
    X(50, HRESULT, CreateElementNS,                                                                               \
      (IQV_HostString* namespaceURI, IQV_HostString* qualifiedName, IQV_XMLDOMElement** element),                 \
      (namespaceURI, qualifiedName, element))                                                                     \
    X(51, HRESULT, CreateAttributeNS,                                                                             \
      (IQV_HostString* namespaceURI, IQV_HostString* qualifiedName, IQV_XMLDOMAttr** attribute),                  \
      (namespaceURI, qualifiedName, attribute))                                                                   \
    X(52, HRESULT, GetElementsByTagNameNS,                                                                        \
      (IQV_HostString* namespaceURI, IQV_HostString* localName, IQV_XMLDOMNodeList** elements),                   \
      (namespaceURI, localName, elements))                                                                        \
    X(53, HRESULT, GetElementById, (IQV_HostString* elementId, IQV_XMLDOMElement** element), (elementId, element)) \
    /* A path or URL. */                                                                                          \
    X(54, HRESULT, LoadDocument, (IQV_HostString* systemId), (systemId))                                          \
    X(55, HRESULT, LoadDocumentFromMemory, (IQV_HostString* text), (text))                                        \
    /* The options word (QVXML_OPT_*, qvxerces/QVXMLDocumentOptions.h). */                                        \
    X(56, HRESULT, GetDOMOptions, (ULONG* options), (options))                                                    \
    X(57, HRESULT, SetDOMOptions, (ULONG options), (options))                                                     \
    /* The listener is held without a reference; the mask selects warnings 0x1, errors 0x2, fatal errors 0x4. */  \
    X(58, HRESULT, SetParseErrorListener, (IQV_XMLDOMErrorListener* listener, ULONG severityMask),                \
      (listener, severityMask))                                                                                   \
    X(59, HRESULT, GetParseErrors, (IQV_HostCollection** errors), (errors))                                       \
    /* Each part may be null. */                                                                                  \
    X(60, HRESULT, SetXMLDecl, (IQV_HostString* version, IQV_HostString* encoding, IQV_HostString* standalone),   \
      (version, encoding, standalone))                                                                            \
    X(61, HRESULT, GetXMLDecl,                                                                                    \
      (IQV_HostString** version, IQV_HostString** encoding, IQV_HostString** standalone),                         \
      (version, encoding, standalone))
// clang-format on

struct IQV_XMLDOMDocument : IQV_XMLDOMNode {
    QVXML_DOMDOCUMENT_SLOTS(QVXML_DECLARE_PURE_SLOT)

protected:
    ~IQV_XMLDOMDocument() = default;
};

// The results of SetXMLDecl beyond S_OK.
// An encoding or a standalone value without a version; nothing changed.
inline constexpr HRESULT QVXML_E_DECL_NO_VERSION = static_cast<HRESULT>(0xE0000001u);
// Xerces refused a value (a version it does not know); what was set before stays.
inline constexpr HRESULT QVXML_E_DECL_DOM_EXCEPTION = static_cast<HRESULT>(0xE0000002u);
// A standalone value other than yes or no; the version and encoding are set.
inline constexpr HRESULT QVXML_E_DECL_STANDALONE = static_cast<HRESULT>(0xE0000003u);
// The document object has no tree.
inline constexpr HRESULT QVXML_E_NO_DOCUMENT = static_cast<HRESULT>(0xE0000004u);
