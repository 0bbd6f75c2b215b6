// The interface of the comment wrapper: the character-data slots on the
// comment's text; it adds nothing to IQV_XMLDOMCharacterData.
#pragma once

#include "qvxerces/IQV_XMLDOMCharacterData.h"

struct IQV_XMLDOMComment : IQV_XMLDOMCharacterData {
protected:
    ~IQV_XMLDOMComment() = default;
};
