/*
 * Defines the one table behind the list and the test of supported encodings; its entries point at
 * strings that Xerces owns, so nothing here is copied or freed.
 */
#include "services/SupportedEncodings.h"

#include <xercesc/util/XMLUni.hpp>

using XERCES_CPP_NAMESPACE::XMLUni;

// Nine rows of three names make the 27 of kSupportedEncodingCount. A 28th name would not compile
// until the count is raised; a missing one would leave a null at the end of the table.
const XMLCh* const g_SupportedEncodings[kSupportedEncodingCount] = {
    XMLUni::fgXMLChEncodingString,     XMLUni::fgUSASCIIEncodingString,   XMLUni::fgUSASCIIEncodingString2,
    XMLUni::fgUSASCIIEncodingString3,  XMLUni::fgUSASCIIEncodingString4,  XMLUni::fgUTF8EncodingString,
    XMLUni::fgUTF8EncodingString2,     XMLUni::fgISO88591EncodingString,  XMLUni::fgISO88591EncodingString2,
    XMLUni::fgISO88591EncodingString3, XMLUni::fgISO88591EncodingString4, XMLUni::fgISO88591EncodingString5,
    XMLUni::fgISO88591EncodingString6, XMLUni::fgISO88591EncodingString7, XMLUni::fgISO88591EncodingString8,
    XMLUni::fgUTF16LEncodingString,    XMLUni::fgUTF16LEncodingString2,   XMLUni::fgUCS4LEncodingString,
    XMLUni::fgUCS4LEncodingString2,    XMLUni::fgUTF16BEncodingString,    XMLUni::fgUTF16BEncodingString2,
    XMLUni::fgUCS4BEncodingString,     XMLUni::fgUCS4BEncodingString2,    XMLUni::fgIBM037EncodingString,
    XMLUni::fgIBM037EncodingString2,   XMLUni::fgIBM1140EncodingString,   XMLUni::fgWin1252EncodingString,
};
