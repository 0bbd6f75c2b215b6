/*
 * Gives the node list base an Attach that stores nothing and answers 0, and its two readers of the
 * last failure.
 */
#include "dom/CQV_XMLDOMList.h"

#include "dom/MethodFrame.h"

int CQV_XMLDOMList::Attach(DOMNodeList*) { return 0; }

ULONG CQV_XMLDOMList::ListLastErrorCode() noexcept
{
    return LastErrorCode(*this, u"CQV_XMLDOMList::GetLastErrorCode()");
}

ULONG CQV_XMLDOMList::ListLastErrorString(IQV_HostString** message) noexcept
{
    return LastErrorString(*this, u"CQV_XMLDOMList::GetLastErrorString()", message);
}
