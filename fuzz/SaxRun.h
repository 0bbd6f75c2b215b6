// A SAX import as a host runs one, for the SAX fuzz targets: a parser object
// with switches taken from the run's settings, a trace log on some runs,
// parses of host strings, and everything the host reads afterwards (each
// record, the parse-error object's fields).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "FuzzHarness.h"
#include "qvxerces/IQV_XMLSAXParser.h"
#include "qvxerces/IQV_XMLTrace.h"

namespace qvx::fuzz {

class SaxRun {
public:
    // Null Parser() when the module could not make one.
    explicit SaxRun(std::uint32_t settings);
    ~SaxRun();

    SaxRun(const SaxRun&) = delete;
    SaxRun& operator=(const SaxRun&) = delete;

    IQV_XMLSAXParser* Parser() const noexcept { return m_parser.Get(); }

    // A new handler of type, in pool (null: the parser's own), with list for
    // the template kinds, and the run's trace log when it has one; null when
    // the parser refuses.
    IQV_XMLSAXHandler* MakeHandler(ULONG type, QVCORE_POOL pool = nullptr, QVCORE_LIST list = nullptr);

    // ParseString of text, or on some runs ParseFile of a file holding it;
    // after a failure, reads the parse-error object.
    HRESULT Parse(WideStringView text);

    // Every record from the first row on, as a host reads a table.
    static void ReadRecords(IQV_XMLSAXHandler* handler);

private:
    HRESULT ParseFile(IQV_HostString* text);
    void ReadError();

    bool m_fromFile = false;
    const char* m_fileEncoding = nullptr;

    std::filesystem::path m_traceFile;
    ComPtr<IQV_XMLTrace> m_trace;
    ComPtr<IQV_XMLSAXParser> m_parser;
};

}  // namespace qvx::fuzz
