// The interface of the document fragment wrapper; it adds nothing to
// IQV_XMLDOMNode.
#pragma once

#include "qvxerces/IQV_XMLDOMNode.h"

struct IQV_XMLDOMDocumentFragment : IQV_XMLDOMNode {
protected:
    ~IQV_XMLDOMDocumentFragment() = default;
};
