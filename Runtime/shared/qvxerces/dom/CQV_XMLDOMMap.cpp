/*
 * Gives the named node map base an Attach that stores nothing, and its two readers of the last
 * failure.
 */
#include "dom/CQV_XMLDOMMap.h"

#include "dom/MethodFrame.h"

int CQV_XMLDOMMap::Attach(DOMNamedNodeMap*) { return 0; }

ULONG CQV_XMLDOMMap::MapLastErrorCode() noexcept
{
    return LastErrorCode(*this, u"CQV_XMLDOMMap::GetLastErrorCode()");
}

ULONG CQV_XMLDOMMap::MapLastErrorString(IQV_HostString** message) noexcept
{
    return LastErrorString(*this, u"CQV_XMLDOMMap::GetLastErrorString()", message);
}
