#include <algorithm>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>

#include "qvcore/qvcore.h"
#include "qvcore/qvcore_testing.h"

namespace {

struct FixedDateTime {
    WideString date;
    WideString time;
};

std::mutex g_fixedMutex;
std::optional<FixedDateTime> g_fixed;

// Copies at most QVCORE_DATETIME_CHARS - 1 characters and a terminator.
void CopyBounded(WCHAR* target, WideStringView text)
{
    if (target == nullptr)
        return;
    const std::size_t count = std::min<std::size_t>(text.size(), QVCORE_DATETIME_CHARS - 1);
    std::copy_n(text.begin(), count, target);
    target[count] = 0;
}

WideString Widen(const char* ascii)
{
    WideString wide;
    // Going through unsigned char keeps a byte above 127 from being sign-extended into a wrong
    // wide character.
    for (; *ascii != '\0'; ++ascii)
        wide.push_back(static_cast<unsigned char>(*ascii));
    return wide;
}

}  // namespace

QVCORE_API void QVCORE_GetDateTimeText(WCHAR* date, WCHAR* time)
{
    {
        std::lock_guard lock(g_fixedMutex);
        if (g_fixed) {
            CopyBounded(date, g_fixed->date);
            CopyBounded(time, g_fixed->time);
            return;
        }
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Room for any int; the copies below are cut to the callers' buffers.
    char dateText[48] = {};
    char timeText[48] = {};
    std::snprintf(dateText, sizeof dateText, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    std::snprintf(timeText, sizeof timeText, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    CopyBounded(date, Widen(dateText));
    CopyBounded(time, Widen(timeText));
}

QVCORE_API void QVCORE_TestSetDateTime(const WCHAR* date, const WCHAR* time)
{
    std::lock_guard lock(g_fixedMutex);
    if (date == nullptr && time == nullptr) {
        g_fixed.reset();
        return;
    }
    // With one text given, the other is fixed as empty instead of coming from the clock.
    g_fixed = FixedDateTime{date != nullptr ? date : QV_TEXT(""), time != nullptr ? time : QV_TEXT("")};
}
