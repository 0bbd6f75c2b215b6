// Texts across the module's borders: XMLCh text to a new host string through
// the registered object factory, a host string's text into a CQVXML_String,
// and wide text to the system's ANSI code page.
#pragma once

#include "core/CQVXML_String.h"
#include "core/Owners.h"
#include "qvxerces/QVHostInterfaces.h"

// Throws CQVXML_Exception 2000 (no out pointer), 2011 (no factory), 2001 (no
// copy) or 2002 (the factory failed). A null text gives an empty host string.
int CreateHostString(const XMLCh* text, IQV_HostString** result);

// Throws CQVXML_Exception 2000 when target is null. A null host string, or one
// whose text is null or empty, gives the empty handle.
int ReadHostString(IQV_HostString* hostString, CQVXML_String* target);

// A new NUL-terminated text in the ANSI code page, or null for a null text or
// one that cannot be converted. The buffer holds the converted bytes with
// their terminator (n bytes) and one more zero byte. Throws std::bad_alloc
// when memory runs out.
AnsiText WideToAnsi(const WCHAR* text);

// A file name for the system, in the ANSI code page, converted exactly: null
// when the name holds a character the code page cannot hold as it is (no
// default character and no best fit: converted back, the text is the same) or
// one that Windows reserves in file names ('?', '*', '<', '>', '|', '"', and
// ':' anywhere but in a drive prefix), so that a name never opens some other
// file than the one the host named. A null name gives null. Every file the
// module opens by name goes through here. Throws std::bad_alloc when memory
// runs out.
AnsiText WideToAnsiFileName(const WCHAR* name);
