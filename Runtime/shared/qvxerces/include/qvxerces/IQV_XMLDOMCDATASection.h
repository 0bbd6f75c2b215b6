// The interface of the CDATA section wrapper. A CDATA section is a text node
// for every purpose of the interface: it adds nothing to IQV_XMLDOMText.
#pragma once

#include "qvxerces/IQV_XMLDOMText.h"

struct IQV_XMLDOMCDATASection : IQV_XMLDOMText {
protected:
    ~IQV_XMLDOMCDATASection() = default;
};
