#include "dom/CQV_XMLDOMDocument.h"

#include <xercesc/dom/DOMAttr.hpp>
#include <xercesc/dom/DOMCDATASection.hpp>
#include <xercesc/dom/DOMComment.hpp>
#include <xercesc/dom/DOMDocumentFragment.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMEntityReference.hpp>
#include <xercesc/dom/DOMProcessingInstruction.hpp>
#include <xercesc/dom/DOMText.hpp>
#include <xercesc/dom/impl/DOMDocumentImpl.hpp>
#include <xercesc/dom/impl/DOMImplementationImpl.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include "dom/CQV_XMLDOMTreeMark.h"
#include "dom/DeepTrees.h"
#include "dom/NewTrees.h"
#include "dom/NodeResults.h"

XERCES_CPP_NAMESPACE_USE

namespace {

// Tells every wrapper, list and map of tree that it goes. A tree that none of
// them ever joined has no mark, and none is made for it now.
void ClearTreeMark(DOMDocument* tree) noexcept { CQV_XMLDOMTreeMark::ClearTree(*tree); }

}  // namespace

// Relies on the member order in the class: m_security is declared before m_parser, so it is
// already built when the parser takes it here.
CQV_XMLDOMDocument::CQV_XMLDOMDocument() : m_parser(m_security) {}

CQV_XMLDOMDocument::~CQV_XMLDOMDocument()
{
    // Releases a tree of the object's own. A parsed tree is only unlinked by this call and is
    // dealt with below.
    CQV_XMLDOMDocument::Detach();
    // The parser frees the tree it parsed as it goes, after this body.
    if (DOMDocument* const parsed = m_parser.getDocument()) {
        // Needed even when m_pDocument had moved on: after a load followed by CreateDocument the
        // parser still holds the first tree, and Detach above has dealt only with the second.
        ClearTreeMark(parsed);
        CutDeepSubtrees(*parsed);
    }
}

int CQV_XMLDOMDocument::Attach(DOMNode* node)
{
    if (node && node->getNodeType() == kNodeType)
        m_treeMemory = ParserSecurity::HoldMemory(static_cast<DOMDocumentImpl*>(node)->getMemoryManager());
    return AttachAs(node, m_pDocument, kNodeType);
}

int CQV_XMLDOMDocument::Detach()
{
    DOMDocument* const tree = m_pDocument;
    const bool ownTree = tree && tree != m_parser.getDocument();
    // Out of the mark first: clearing it must not reach this object.
    ForgetTree();
    if (ownTree) {
        ClearTreeMark(tree);
        CutDeepSubtrees(*tree);
        tree->release();
    }
    m_treeMemory.reset();
    return 0;
}

void CQV_XMLDOMDocument::handle(DOMOperationType operation, const XMLCh*, void*, const DOMNode*, DOMNode*)
{
    // Xerces also calls a user data handler when a node is cloned, imported or renamed; those
    // leave the link as it is.
    if (operation == NODE_DELETED)
        ForgetTree();
}

// Needs m_pDocument to be set, so callers assign the new tree first.
void CQV_XMLDOMDocument::ApplyErrorChecking()
{
    ULONG options = 0;
    GetDOMOptions(&options);
    // DOMDocumentImpl's error-checking switch, behind the interface's setter.
    m_pDocument->setStrictErrorChecking((options & QVXML_OPT_ERRORCHECKING) != 0);
}

HRESULT CQV_XMLDOMDocument::CreateDocument(IQV_HostString* namespaceURI, IQV_HostString* documentElementQualifiedName,
                                           IQV_HostString* documentTypeQualifiedName, IQV_HostString* publicId,
                                           IQV_HostString* systemId)
{
    static constexpr WCHAR kMethodName[] = QV_TEXT("CQV_XMLDOMDocument::CreateDocument()");
    return GuardMethod(*this, kMethodName, [&] {
        RefuseDuringLoad();
        if (!documentElementQualifiedName)
            throw CQVXML_Exception(QVXML_ERR_INVALID_POINTER, kMethodName, QV_TEXT("pDoumentElementQualifiedName"));
        if (!documentTypeQualifiedName)
            throw CQVXML_Exception(QVXML_ERR_INVALID_POINTER, kMethodName, QV_TEXT("pDocumentTypeQualifiedName"));
        const CQVXML_String uri = TextOf(namespaceURI);
        const CQVXML_String elementName = TextOf(documentElementQualifiedName);
        const CQVXML_String typeName = TextOf(documentTypeQualifiedName);
        const CQVXML_String publicText = TextOf(publicId);
        const CQVXML_String systemText = TextOf(systemId);

        DOMImplementation& implementation = *DOMImplementationImpl::getDOMImplementationImpl();
        XercesNodeOwner<DOMDocumentType> documentType =
            NewDocumentType(implementation, typeName, publicText, systemText);
        XercesNodeOwner<DOMDocument> tree = NewTree(implementation, uri, elementName, documentType.get());
        documentType.release();  // the tree's now

        // The tree held so far goes now when it is the object's own; a parsed
        // one stays with the parser, but nothing of it is reached any more:
        // its wrappers detach, so none can lead to its document node and make
        // a second document object that would free the parser's tree.
        if (DOMDocument* const parsed = m_parser.getDocument(); parsed && parsed == m_pDocument)
            ClearTreeMark(parsed);
        CQV_XMLDOMDocument::Detach();
        m_pDocument = tree.get();
        ApplyErrorChecking();
        try {
            Reattach();
            // Its type is the implementation's, made on the heap: the tree
            // keeps it (below) in room made now.
            if (tree->getDoctype())
                CQV_XMLDOMTreeMark::MakeRoomForHeapDocumentType(*tree);
        } catch (...) {
            // A tree the object cannot link itself to (memory ran out) is not
            // kept: the object is left with none, as after a failed load.
            m_pDocument = nullptr;
            throw;
        }
        tree.release();
        if (DOMDocumentType* const type = m_pDocument->getDoctype())
            CQV_XMLDOMTreeMark::KeepHeapDocumentType(*type);
        return S_OK;
    });
}

// Sets the pattern for the node-making methods below: check the arguments, clear the out pointer,
// then ask for the tree. Clearing comes before Tree(), so a document without a tree fails with
// null in the out pointer.
HRESULT CQV_XMLDOMDocument::CreateElement(IQV_HostString* tagName, IQV_XMLDOMElement** element)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMDocument::CreateElement()"), [&] {
        Required(tagName);
        *Required(element) = nullptr;
        DOMDocument* const tree = Tree();
        // The new element belongs to the tree but has no parent until the caller inserts it. With
        // strict error checking on, Xerces throws for a tagName that is not an XML name.
        ReturnNode(tree->createElement(TextOf(tagName)), element);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMDocument::CreateDocumentFragment(IQV_XMLDOMDocumentFragment** fragment)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMDocument::CreateDocumentFragment()"), [&] {
        *Required(fragment) = nullptr;
        // The fragment is a loose container: inserting it into a tree moves its children, not the
        // fragment itself.
        ReturnNode(Tree()->createDocumentFragment(), fragment);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMDocument::CreateTextNode(IQV_HostString* data, IQV_XMLDOMText** text)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMDocument::CreateTextNode()"), [&] {
        Required(data);
        *Required(text) = nullptr;
        DOMDocument* const tree = Tree();
        ReturnNode(tree->createTextNode(TextOf(data)), text);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMDocument::CreateComment(IQV_HostString* data, IQV_XMLDOMComment** comment)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMDocument::CreateComment()"), [&] {
        Required(data);
        *Required(comment) = nullptr;
        DOMDocument* const tree = Tree();
        ReturnNode(tree->createComment(TextOf(data)), comment);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMDocument::CreateCDATASection(IQV_HostString* data, IQV_XMLDOMCDATASection** section)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMDocument::CreateCDATASection()"), [&] {
        Required(data);
        *Required(section) = nullptr;
        DOMDocument* const tree = Tree();
        ReturnNode(tree->createCDATASection(TextOf(data)), section);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMDocument::CreateDocumentType(IQV_HostString* name, IQV_XMLDOMDocumentType** documentType)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMDocument::CreateDocumentType()"), [&] {
        Required(name);
        *Required(documentType) = nullptr;
        DOMDocument* const tree = Tree();
        // Takes a name only, so the type has no public or system id, unlike the one CreateDocument
        // makes. It is not inserted into the tree.
        ReturnNode(tree->createDocumentType(TextOf(name)), documentType);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMDocument::CreateProcessingInstruction(IQV_HostString* target, IQV_HostString* data,
                                                        IQV_XMLDOMProcessingInstruction** instruction)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMDocument::CreateProcessingInstruction()"), [&] {
        Required(target);
        Required(data);
        *Required(instruction) = nullptr;
        DOMDocument* const tree = Tree();
        const CQVXML_String targetText = TextOf(target);
        const CQVXML_String dataText = TextOf(data);
        ReturnNode(tree->createProcessingInstruction(targetText, dataText), instruction);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMDocument::CreateAttribute(IQV_HostString* name, IQV_XMLDOMAttr** attribute)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMDocument::CreateAttribute()"), [&] {
        Required(name);
        *Required(attribute) = nullptr;
        DOMDocument* const tree = Tree();
        // The attribute has no owner element until it is set on one.
        ReturnNode(tree->createAttribute(TextOf(name)), attribute);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMDocument::CreateEntityReference(IQV_HostString* name, IQV_XMLDOMEntityReference** reference)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMDocument::CreateEntityReference()"), [&] {
        Required(name);
        *Required(reference) = nullptr;
        DOMDocument* const tree = Tree();
        const CQVXML_String entityName = TextOf(name);
        RefuseDeepReference(*tree, entityName);
        ReturnNode(tree->createEntityReference(entityName), reference);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMDocument::CreateElementNS(IQV_HostString* namespaceURI, IQV_HostString* qualifiedName,
                                            IQV_XMLDOMElement** element)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMDocument::CreateElementNS()"), [&] {
        Required(namespaceURI);
        Required(qualifiedName);
        *Required(element) = nullptr;
        DOMDocument* const tree = Tree();
        const CQVXML_String uri = TextOf(namespaceURI);
        const CQVXML_String name = TextOf(qualifiedName);
        // Xerces splits the qualified name into prefix and local name, so "a:b" gives prefix "a"
        // and local name "b".
        ReturnNode(tree->createElementNS(uri, name), element);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMDocument::CreateAttributeNS(IQV_HostString* namespaceURI, IQV_HostString* qualifiedName,
                                              IQV_XMLDOMAttr** attribute)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMDocument::CreateAttributeNS()"), [&] {
        Required(namespaceURI);
        Required(qualifiedName);
        *Required(attribute) = nullptr;
        DOMDocument* const tree = Tree();
        const CQVXML_String uri = TextOf(namespaceURI);
        const CQVXML_String name = TextOf(qualifiedName);
        ReturnNode(tree->createAttributeNS(uri, name), attribute);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMDocument::Reserved() { return S_OK; }

HRESULT CQV_XMLDOMDocument::GetDOMOptions(ULONG* options)
{
    // A null pointer is accepted: nothing is written and the answer is still S_OK.
    if (options)
        *options = m_options;
    return S_OK;
}

HRESULT CQV_XMLDOMDocument::SetDOMOptions(ULONG options)
{
    // Only stores the word. The held tree keeps its present error checking; parser settings follow
    // at the next load, and error checking when the next tree is taken.
    m_options = options;
    return S_OK;
}

HRESULT CQV_XMLDOMDocument::SetParseErrorListener(IQV_XMLDOMErrorListener* listener, ULONG severityMask)
{
    // Works without a tree, so a listener can be set before the first load.
    m_errorHandler.SetListener(listener, severityMask);
    return S_OK;
}

HRESULT CQV_XMLDOMDocument::GetParseErrors(IQV_HostCollection** errors)
{
    // Each load resets the problems before it parses, so these belong to the latest parse.
    m_errorHandler.GetParseErrors(errors);
    return S_OK;
}

// Loading: CQV_XMLDOMDocumentLoading.cpp. Saving and the XML declaration:
// CQV_XMLDOMDocumentSave.cpp.
