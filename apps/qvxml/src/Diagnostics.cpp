/*
 * Turns a failure into a message on standard error and an exit status. FailCall joins the pieces:
 * DescribeResult puts the HRESULT into words, StatusOf picks the status, and Fail prints the text
 * and hands that status back to be returned.
 */
#include "Diagnostics.h"

#include <cstdio>

namespace qvxml {

int Fail(int status, const std::string& text)
{
    std::fprintf(stderr, "qvxml: %s\n", text.c_str());
    return status;
}

void Warn(const std::string& text) { std::fprintf(stderr, "qvxml: warning: %s\n", text.c_str()); }

std::string HResultText(HRESULT hr)
{
    // 0x and eight digits take ten characters, eleven with the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
    return text;
}

std::string DescribeResult(HRESULT hr)
{
    const char* meaning = nullptr;
    switch (hr) {
    case E_OUTOFMEMORY:
        meaning = "out of memory";
        break;
    case E_INVALIDARG:
        meaning = "the module refused an argument";
        break;
    case E_POINTER:
        meaning = "a pointer was missing";
        break;
    case E_NOTIMPL:
        meaning = "not implemented";
        break;
    case E_UNEXPECTED:
        meaning = "an unexpected failure in the module";
        break;
    case E_ACCESSDENIED:
        meaning = "access denied";
        break;
    case E_FAIL:
        meaning = "the module reported a failure";
        break;
    // A success code, which a FAILED test lets through.
    case S_FALSE:
        meaning = "nothing done";
        break;
    default:
        break;
    }
    if (meaning == nullptr)
        return "the module answered " + HResultText(hr);
    return std::string(meaning) + " (" + HResultText(hr) + ")";
}

// Expects a failure: any code but E_OUTOFMEMORY gives 3, S_OK included.
int StatusOf(HRESULT hr) { return hr == E_OUTOFMEMORY ? kExitOutOfMemory : kExitFileFailure; }

int FailCall(const std::string& file, const std::string& what, HRESULT hr)
{
    return Fail(StatusOf(hr), file + ": " + what + ": " + DescribeResult(hr));
}

}  // namespace qvxml
