/*
 * Serves the host's lookups and edits on a Xerces named node map, by index, by name, or by
 * namespace and local name. The map pointer is kept twice, in m_pMap for the methods here and in
 * the base, and Attach and TreeGone change both together. Each access goes through Available, so
 * after TreeGone the calls fail instead of reaching a freed map. Edits also pass Editable, which
 * lets through only an element's attribute map.
 */
#include "dom/CQV_XMLDOMNamedNodeMap.h"

#include <xercesc/dom/DOMException.hpp>
#include <xercesc/dom/impl/DOMAttrMapImpl.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include "dom/MethodFrame.h"
#include "dom/NodeResults.h"

XERCES_CPP_NAMESPACE_USE

namespace {

// A node argument for Xerces' map, which does not take a null node: a
// detached wrapper fails here, as its node is gone.
DOMNode* MapArgument(IQV_XMLDOMNode* argument)
{
    return Available(CQV_XMLDOMNode::FromArgument(argument)->GetDOMNode());
}

// The map that an edit may change: an element's attributes. A document
// type's entities and notations are read-only, though Xerces' maps of a
// parsed document type would take any node.
DOMNamedNodeMap* Editable(DOMNamedNodeMap* map)
{
    // The test is on the map's actual class: only an attribute map passes the cast. The refusal is
    // thrown as Xerces' own exception type, so GuardMethod meets it like an error raised by Xerces
    // itself.
    if (!dynamic_cast<DOMAttrMapImpl*>(map))
        throw DOMException(DOMException::NO_MODIFICATION_ALLOWED_ERR, 0, XMLPlatformUtils::fgMemoryManager);
    return map;
}

}  // namespace

int CQV_XMLDOMNamedNodeMap::Attach(DOMNamedNodeMap* map)
{
    // A null map is refused before anything is stored, so an earlier map stays in place.
    if (!map)
        return -1;
    // Both pointers must be set: the methods here read m_pMap, while the base works from its own.
    m_pMap = map;
    SetDOMNamedNodeMap(map);
    return 0;
}

// Called when the tree that owns the map is gone. Both pointers are cleared, as either would
// otherwise point into freed memory; the object itself lives on for the host's references, and its
// methods fail at Available.
void CQV_XMLDOMNamedNodeMap::TreeGone() noexcept
{
    m_pMap = nullptr;
    SetDOMNamedNodeMap(nullptr);
}

HRESULT CQV_XMLDOMNamedNodeMap::SetNamedItem(IQV_XMLDOMNode* node, IQV_XMLDOMNode** replaced)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMNamedNodeMap::SetNamedItem()"), [&] {
        Required(node);
        *Required(replaced) = nullptr;
        // The map is checked before the node argument, so a read-only map is reported even when
        // the node's wrapper is detached too. Unlike SetNamedItemNS, this method insists on the
        // replaced pointer.
        DOMNamedNodeMap* const map = Editable(Available(m_pMap));
        ReturnNode(map->setNamedItem(MapArgument(node)), replaced);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMNamedNodeMap::Item(ULONG index, IQV_XMLDOMNode** node)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMNamedNodeMap::Item()"), [&] {
        *Required(node) = nullptr;
        // An index past the end is no error: with a length of 2, indexes 0 and 1 give nodes, and 2
        // gives null with S_OK.
        ReturnNode(Available(m_pMap)->item(index), node);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMNamedNodeMap::GetNamedItem(IQV_HostString* name, IQV_XMLDOMNode** node)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMNamedNodeMap::GetNamedItem()"), [&] {
        Required(name);
        *Required(node) = nullptr;
        DOMNamedNodeMap* const map = Available(m_pMap);
        // A name that is not in the map gives null and S_OK.
        ReturnNode(map->getNamedItem(TextOf(name)), node);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMNamedNodeMap::GetLength(ULONG* length)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMNamedNodeMap::GetLength()"), [&] {
        // Xerces counts in its own size type, which can be wider than ULONG; Low32 brings the
        // count to the 32 bits of the slot.
        Required(length);
        *length = Low32(Available(m_pMap)->getLength());
        return S_OK;
    });
}

HRESULT CQV_XMLDOMNamedNodeMap::RemoveNamedItem(IQV_HostString* name, IQV_XMLDOMNode** removed)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMNamedNodeMap::RemoveNamedItem()"), [&] {
        Required(name);
        if (removed)
            *removed = nullptr;
        DOMNamedNodeMap* const map = Editable(Available(m_pMap));
        // The removal runs whether or not the caller wants the node. A name that is not there
        // makes Xerces raise a not-found error, where the element's RemoveAttribute does nothing.
        DOMNode* const result = map->removeNamedItem(TextOf(name));
        if (removed)
            ReturnNode(result, removed);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMNamedNodeMap::GetNamedItemNS(IQV_HostString* namespaceURI, IQV_HostString* localName,
                                               IQV_XMLDOMNode** node)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMNamedNodeMap::GetNamedItemNS()"), [&] {
        Required(namespaceURI);
        Required(localName);
        *Required(node) = nullptr;
        DOMNamedNodeMap* const map = Available(m_pMap);
        const CQVXML_String uri = TextOf(namespaceURI);
        const CQVXML_String name = TextOf(localName);
        // Named locals keep both texts alive across the call. The lookup ignores the prefix.
        ReturnNode(map->getNamedItemNS(uri, name), node);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMNamedNodeMap::SetNamedItemNS(IQV_XMLDOMNode* node, IQV_XMLDOMNode** replaced)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMNamedNodeMap::SetNamedItemNS()"), [&] {
        Required(node);
        if (replaced)
            *replaced = nullptr;
        DOMNamedNodeMap* const map = Editable(Available(m_pMap));
        // The node replaces one with the same namespace and local name, where SetNamedItem goes by
        // node name. Its wrapper is resolved first, so a detached one fails with the map
        // unchanged.
        DOMNode* const result = map->setNamedItemNS(MapArgument(node));
        if (replaced)
            ReturnNode(result, replaced);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMNamedNodeMap::RemoveNamedItemNS(IQV_HostString* namespaceURI, IQV_HostString* localName,
                                                  IQV_XMLDOMNode** removed)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMNamedNodeMap::RemoveNamedItemNS()"), [&] {
        Required(namespaceURI);
        Required(localName);
        if (removed)
            *removed = nullptr;
        DOMNamedNodeMap* const map = Editable(Available(m_pMap));
        const CQVXML_String uri = TextOf(namespaceURI);
        const CQVXML_String name = TextOf(localName);
        // As in RemoveNamedItem, a missing attribute is an error, and the removal stands even when
        // removed is null.
        DOMNode* const result = map->removeNamedItemNS(uri, name);
        if (removed)
            ReturnNode(result, removed);
        return S_OK;
    });
}

// The base answers, under the method names given to it as template arguments.
ULONG CQV_XMLDOMNamedNodeMap::GetLastErrorCode() { return CollectionLastErrorCode(); }

ULONG CQV_XMLDOMNamedNodeMap::GetLastErrorString(IQV_HostString** message)
{
    return CollectionLastErrorString(message);
}
