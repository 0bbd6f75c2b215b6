/*
 * Answers the host's questions about a wrapped entity: its children and siblings, identifiers and
 * notation name. The navigation methods belong to the intermediate base class but report errors
 * under the name of the final class, the one the host deals with. Both classes read the same
 * entity pointer, which the final class sets on attaching, and each method gets it through
 * Available before asking Xerces.
 */
#include "dom/CQV_XMLDOMEntity.h"

#include <xercesc/dom/DOMNodeList.hpp>

#include "dom/CQV_XMLDOMNodeList.h"
#include "dom/MethodFrame.h"
#include "dom/NodeResults.h"

XERCES_CPP_NAMESPACE_USE

template <class Step>
HRESULT CQV_XMLDOMEntityNavigation::Navigate(const WCHAR* methodName, IQV_XMLDOMNode** out, Step step)
{
    // The step runs only after the result is cleared and the entity is known to be available, so
    // the lambdas below can use their pointer unchecked. A null from a step means there is no such
    // node and still ends in S_OK.
    return GuardMethod(*this, methodName, [&] {
        *Required(out) = nullptr;
        ReturnNode(step(Available(m_pEntity)), out);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMEntityNavigation::GetChildNodes(IQV_XMLDOMNodeList** children)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMEntity::GetChildNodes()"), [&] {
        *Required(children) = nullptr;
        DOMNodeList* const list = Available(m_pEntity)->getChildNodes();
        if (list)
            *children = CQV_XMLDOMNodeList::MakeFor(list, m_pEntity);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMEntityNavigation::GetFirstChild(IQV_XMLDOMNode** child)
{
    return Navigate(QV_TEXT("CQV_XMLDOMEntity::GetFirstChild()"), child,
                    [](DOMEntity* entity) { return entity->getFirstChild(); });
}

HRESULT CQV_XMLDOMEntityNavigation::GetLastChild(IQV_XMLDOMNode** child)
{
    return Navigate(QV_TEXT("CQV_XMLDOMEntity::GetLastChild()"), child,
                    [](DOMEntity* entity) { return entity->getLastChild(); });
}

HRESULT CQV_XMLDOMEntityNavigation::GetNextSibling(IQV_XMLDOMNode** sibling)
{
    // An entity has no parent in the DOM, so it has no siblings either, and Xerces answers null.
    return Navigate(QV_TEXT("CQV_XMLDOMEntity::GetNextSibling()"), sibling,
                    [](DOMEntity* entity) { return entity->getNextSibling(); });
}

HRESULT CQV_XMLDOMEntityNavigation::GetPreviousSibling(IQV_XMLDOMNode** sibling)
{
    return Navigate(QV_TEXT("CQV_XMLDOMEntity::GetPreviousSibling()"), sibling,
                    [](DOMEntity* entity) { return entity->getPreviousSibling(); });
}

HRESULT CQV_XMLDOMEntityNavigation::HasChildNodes(ULONG* hasChildren)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMEntity::HasChildNodes()"), [&] {
        // The flag is not cleared beforehand, so it holds an answer only when the call succeeds.
        Required(hasChildren);
        *hasChildren = Flag(Available(m_pEntity)->hasChildNodes());
        return S_OK;
    });
}

HRESULT CQV_XMLDOMEntity::GetPublicId(IQV_HostString** publicId)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMEntity::GetPublicId()"), [&] {
        *Required(publicId) = nullptr;
        ReturnText(Available(m_pEntity)->getPublicId(), publicId);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMEntity::GetSystemId(IQV_HostString** systemId)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMEntity::GetSystemId()"), [&] {
        *Required(systemId) = nullptr;
        ReturnText(Available(m_pEntity)->getSystemId(), systemId);
        return S_OK;
    });
}

HRESULT CQV_XMLDOMEntity::GetNotationName(IQV_HostString** notationName)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMEntity::GetNotationName()"), [&] {
        *Required(notationName) = nullptr;
        // Only an unparsed entity has a notation name; for a parsed one Xerces answers null.
        ReturnText(Available(m_pEntity)->getNotationName(), notationName);
        return S_OK;
    });
}
