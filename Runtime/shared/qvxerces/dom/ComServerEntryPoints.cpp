#include "core/LiveObjects.h"
#include "qvxerces/QVXMLExports.h"

QVXML_API HRESULT DllCanUnloadNow()
{
    return LiveObjectCount() == 0 ? S_OK : S_FALSE;
}
