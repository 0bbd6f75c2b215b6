// The interface of the entity reference wrapper; it adds nothing to
// IQV_XMLDOMNode (the reference's content is its child nodes).
#pragma once

#include "qvxerces/IQV_XMLDOMNode.h"

struct IQV_XMLDOMEntityReference : IQV_XMLDOMNode {
protected:
    ~IQV_XMLDOMEntityReference() = default;
};
