#include "services/CQV_XMLTrace.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <limits>
#include <new>

#include "core/HostStringConversions.h"
#include "core/MethodGuard.h"
#include "qvxerces/QVXMLExports.h"

namespace {

constexpr WCHAR kDefaultFileName[] = QV_TEXT("qvxmltrc.log");
constexpr WCHAR kNewLine[] = QV_TEXT("\r\n");
constexpr unsigned char kByteOrderMark[2] = {0xFF, 0xFE};

// Every banner line is this many characters, without its line end.
constexpr std::size_t kBannerWidth = 55;
constexpr WCHAR kBannerRule[] = QV_TEXT("/*---------------------------------------------------*/");
static_assert(std::size(kBannerRule) - 1 == kBannerWidth);
constexpr WCHAR kBannerDateFormat[] = QV_TEXT("/*                 %s  %5.5s");
constexpr WCHAR kBannerEnd[] = QV_TEXT("*/");

}  // namespace

CQV_XMLTrace::CQV_XMLTrace() : m_pool(QVCORE_PoolCreate(0))
{
    if (!m_pool)
        throw std::bad_alloc();
}

CQV_XMLTrace::~CQV_XMLTrace() { CloseFile(); }

HRESULT CQV_XMLTrace::Open(ULONG mode, const WCHAR* fileName)
{
    m_mode = mode;
    m_bOpenRan = true;
    CloseFile();
    m_fileName.Reset();

    const WCHAR* const name = fileName && *fileName ? fileName : kDefaultFileName;
    // QVCORE converts the name to the ANSI code page itself; a name that does
    // not convert exactly would open some other file.
    if (FAILED(GuardExport(E_FAIL, [&] { return WideToAnsiFileName(name) ? S_OK : E_FAIL; })))
        return E_FAIL;
    m_fileName = PoolText(m_pool.Get(), QVCORE_PoolDupString(m_pool.Get(), name, m_poolFlags));
    if (!m_fileName)
        return E_FAIL;

    OFSTRUCT status{};
    m_hFile = QVCORE_OpenFile(m_fileName.Get(), &status, OF_READWRITE);
    if (m_hFile == HFILE_ERROR)
        m_hFile = QVCORE_OpenFile(m_fileName.Get(), &status, OF_CREATE | OF_READWRITE);
    if (m_hFile == HFILE_ERROR)
        return E_FAIL;
    if (!PrepareFile())
        return FailOpen();

    WriteBanner();
    return S_OK;
}

bool CQV_XMLTrace::PrepareFile() noexcept
{
    const LONG size = _llseek(m_hFile, 0, FILE_END);
    if (size != 0) {
        // A log holds whole UTF-16 units; appending to an odd length would
        // misalign every unit written after it.
        if (size % 2 != 0)
            return false;
        unsigned char mark[2] = {};
        _llseek(m_hFile, 0, FILE_BEGIN);
        const UINT read = _lread(m_hFile, mark, sizeof(mark));
        _llseek(m_hFile, 0, FILE_END);
        // The calls answer HFILE_ERROR, not a short count, when they fail.
        return read == sizeof(mark) && std::equal(std::begin(mark), std::end(mark), std::begin(kByteOrderMark));
    }
    // A new log is only started while tracing is on.
    if (m_mode != QVXML_TRACE_ON)
        return false;
    return _lwrite(m_hFile, reinterpret_cast<const char*>(kByteOrderMark), sizeof(kByteOrderMark)) ==
           sizeof(kByteOrderMark);
}

void CQV_XMLTrace::WriteBanner()
{
    WCHAR date[QVCORE_DATETIME_CHARS] = {};
    WCHAR time[QVCORE_DATETIME_CHARS] = {};
    QVCORE_GetDateTimeText(date, time);
    date[QVCORE_DATETIME_CHARS - 1] = 0;
    time[QVCORE_DATETIME_CHARS - 1] = 0;

    // The date line: the formatted text cut or padded with spaces to its
    // field, then the closing "*/".
    constexpr std::size_t kField = kBannerWidth - (std::size(kBannerEnd) - 1);
    WCHAR dateLine[kBannerWidth + 1];
    const int formatted = wnsprintfW(dateLine, static_cast<int>(kField + 1), kBannerDateFormat, date, time);
    const std::size_t length = formatted > 0 ? std::min(static_cast<std::size_t>(formatted), kField) : 0;
    std::fill(dateLine + length, dateLine + kField, QV_TEXT(' '));
    std::copy(std::begin(kBannerEnd), std::end(kBannerEnd), dateLine + kField);

    // Through the interface, so nothing is written unless tracing is on.
    Write(kNewLine);
    for (const WCHAR* line : {kBannerRule, static_cast<const WCHAR*>(dateLine), kBannerRule}) {
        Write(line);
        Write(kNewLine);
    }
}

HRESULT CQV_XMLTrace::FailOpen() noexcept
{
    CloseFile();
    return E_FAIL;
}

void CQV_XMLTrace::CloseFile() noexcept
{
    if (m_hFile != HFILE_ERROR) {
        _lclose(m_hFile);
        m_hFile = HFILE_ERROR;
    }
}

HRESULT CQV_XMLTrace::Write(const WCHAR* text)
{
    if (m_mode != QVXML_TRACE_ON || !m_bOpenRan || !text || !*text)
        return S_OK;
    if (m_hFile == HFILE_ERROR)
        return E_FAIL;
    const std::size_t bytes = wcslen(text) * sizeof(WCHAR);
    if (bytes > std::numeric_limits<UINT>::max())
        return E_FAIL;
    const UINT written = _lwrite(m_hFile, reinterpret_cast<const char*>(text), static_cast<UINT>(bytes));
    return written == bytes ? S_OK : E_FAIL;
}

HRESULT CQV_XMLTrace::PutNewLine()
{
    Write(kNewLine);
    return S_OK;
}

HRESULT CQV_XMLTrace::SetTraceMode(ULONG mode)
{
    m_mode = mode;
    return S_OK;
}

HRESULT CQV_XMLTrace::GetTraceMode(ULONG* mode)
{
    if (!mode)
        return E_POINTER;
    *mode = m_mode;
    return S_OK;
}

QVXML_API HRESULT QV_CreateXMLTrace(IQV_XMLTrace** trace)
{
    if (!trace)
        return E_POINTER;
    *trace = nullptr;
    return GuardExport(E_OUTOFMEMORY, [&] {
        *trace = MakeObject<CQV_XMLTrace>().Detach();
        return S_OK;
    });
}
