// Speed of the string handle, the ANSI conversion and the formatter output:
// the pieces every save, load and export goes through.
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>
#include <xercesc/framework/XMLFormatter.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include "core/CQVXML_String.h"
#include "core/HostStringConversions.h"
#include "core/XMLFormatTargetFile.h"

XERCES_CPP_NAMESPACE_USE

namespace {

// Repeats a to z, so 28 units end in "ab". Being ASCII, each unit becomes one byte in UTF-8.
std::u16string MakeText(std::size_t length)
{
    std::u16string text;
    text.reserve(length);
    for (std::size_t i = 0; i < length; ++i)
        text.push_back(static_cast<char16_t>(u'a' + i % 26));
    return text;
}

void StringCopy(benchmark::State& state)
{
    const std::u16string text = MakeText(static_cast<std::size_t>(state.range(0)));
    // Built outside the loop, so the timing covers the copy, the pointer read and the copy's
    // destruction, not the making of the source.
    const CQVXML_String source(text.c_str());
    for (auto _ : state) {
        CQVXML_String copy(source);
        benchmark::DoNotOptimize(copy.Pointer());
    }
}
BENCHMARK(StringCopy)->Arg(16)->Arg(4096);

void StringAppend(benchmark::State& state)
{
    const CQVXML_String piece(MakeText(16).c_str());
    for (auto _ : state) {
        // A new string each iteration makes the appends grow from empty: with an argument of 8 it
        // reaches 128 units, with 64 it reaches 1024.
        CQVXML_String text;
        for (int i = 0; i < state.range(0); ++i)
            text += piece;
        benchmark::DoNotOptimize(text.Pointer());
    }
}
BENCHMARK(StringAppend)->Arg(8)->Arg(64);

void WideToAnsiConversion(benchmark::State& state)
{
    const std::u16string text = MakeText(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        auto ansi = WideToAnsi(text.c_str());
        benchmark::DoNotOptimize(ansi.get());
    }
    // Counts one byte per input unit, which suits the ASCII text.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(WideToAnsiConversion)->Arg(64)->Arg(65536);

void FormatterOutput(benchmark::State& state)
{
    const std::u16string text = MakeText(static_cast<std::size_t>(state.range(0)));
    const CQVXML_String handle(text.c_str());
    for (auto _ : state) {
        // A new stream, target and formatter per iteration means their setup is timed along with
        // the output.
        std::ostringstream stream(std::ios::binary);
        XMLFormatTargetFile* target = new XMLFormatTargetFile(&stream);
        XMLFormatter* formatter = new XMLFormatter("UTF-8", target, XMLFormatter::NoEscapes, XMLFormatter::UnRep_Fail,
                                                   XMLPlatformUtils::fgMemoryManager);
        WriteByteOrderMark(stream, *formatter);
        *formatter << handle;
        // The formatter goes first because it holds a pointer to the target.
        delete formatter;
        delete target;
        // str() copies the buffer, and that copy is part of the time.
        benchmark::DoNotOptimize(stream.str().size());
    }
    // Throughput is in UTF-16 input bytes: 64 units count as 128.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0) * 2);
}
BENCHMARK(FormatterOutput)->Arg(64)->Arg(65536);

}  // namespace

int main(int argc, char** argv)
{
    // Must run before the benchmarks, because the formatter takes the memory manager that
    // Initialize sets up; Terminate comes after the last of them.
    XMLPlatformUtils::Initialize();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    XMLPlatformUtils::Terminate();
    return 0;
}
