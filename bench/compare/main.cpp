// qvx_compare: the module against raw Xerces and its peers on the same
// inputs, in one run. bench/run.sh drives it; its modes:
//   qvx_compare generate FOLDER MB        write the generated inputs up to MB megabytes
//   qvx_compare check FOLDER MB           the floors give the module's bytes and node counts
//   qvx_compare memory FOLDER MB CSV      peak memory of every trial, and what a walk keeps
//   qvx_compare run FOLDER MB [FLAGS]     the benchmarks (Google Benchmark's flags)
//   qvx_compare smoke FOLDER MB [FLAGS]   every benchmark once, one iteration
//   qvx_compare count FOLDER MB OP INPUT  one trial, under callgrind with
//                                         --instr-atstart=no: only its Run
//                                         is counted (after one warm-up run)
// FOLDER holds the inputs and the files the trials write; MB is the largest
// generated size taken (1, 10 or 100).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
// Valgrind's client requests, which do nothing outside callgrind; without
// valgrind's header (a smoke build) the count mode is not there.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define QVX_BENCH_CAN_COUNT 1
#endif
#include <libxml/parser.h>
#include <xercesc/util/PlatformUtils.hpp>

#include "BenchHost.h"
#include "Inputs.h"
#include "Operations.h"
#include "PeakMemory.h"

namespace {

namespace fs = std::filesystem;
using namespace qvbench;

constexpr char kUsage[] =
    "usage: qvx_compare generate|check FOLDER MB\n"
    "       qvx_compare memory FOLDER MB CSV\n"
    "       qvx_compare run|smoke FOLDER MB [benchmark flags]\n"
    "       qvx_compare count FOLDER MB OPERATION INPUT (under callgrind)\n";

// Repetitions and iterations by size: each measurement lasts long enough to
// read, and the whole run stays within its time. The largest inputs are for
// the figures whose cost per MB is judged: the references, the release and
// the indented save (the compact save's walk) are shown on the smaller ones.
bool IsLarge(const InputEntry& input) { return input.nominalBytes >= 50'000'000; }
int RepetitionsFor(const InputEntry& input) { return IsLarge(input) ? 3 : 5; }
int IterationsFor(const InputEntry& input) { return input.nominalBytes <= 2'000'000 ? 3 : 1; }
bool MeasuredOn(const Operation& operation, const InputEntry& input)
{
    const bool smallOnly = operation.role == Role::Reference || operation.name.starts_with("release/") ||
                           operation.name.starts_with("save-indented/");
    return AppliesTo(operation, input) && (!IsLarge(input) || !smallOnly);
}
// Peak memory is judged for the load; at the largest sizes only it is taken.
bool PeakTakenOn(const Operation& operation, const InputEntry& input)
{
    return MeasuredOn(operation, input) && (!IsLarge(input) || operation.name.starts_with("load/"));
}

void RunTrials(benchmark::State& state, const Operation* operation, const InputEntry* entry)
{
    const LoadedInput& input = Load(*entry);
    for (auto _ : state) {
        std::unique_ptr<Trial> trial = operation->make(input);
        const auto start = std::chrono::steady_clock::now();
        trial->Run();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        trial.reset();
    }
    state.counters["bytes"] = static_cast<double>(input.utf8.size());
}

int RunBenchmarks(const std::vector<InputEntry>& inputs, bool once, int argc, char** argv)
{
    for (const InputEntry& input : inputs)
        for (const Operation& operation : Operations())
            if (MeasuredOn(operation, input))
                benchmark::RegisterBenchmark((operation.name + "/" + input.label).c_str(), RunTrials, &operation,
                                             &input)
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(once ? 1 : IterationsFor(input))
                    ->Repetitions(once ? 1 : RepetitionsFor(input));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

bool SameBytes(const fs::path& a, const fs::path& b)
{
    std::ifstream first(a, std::ios::binary);
    std::ifstream second(b, std::ios::binary);
    return first && second &&
           std::equal(std::istreambuf_iterator<char>(first), std::istreambuf_iterator<char>(),
                      std::istreambuf_iterator<char>(second), std::istreambuf_iterator<char>());
}

void RunOnce(const std::string& operation, const LoadedInput& input) { FindOperation(operation)->make(input)->Run(); }

// The instructions of one trial's Run, as callgrind counts them: the trial is
// made and run once uncounted (the first run pays for Xerces' and the
// heap's warming), then made again and run counted.
int CountInstructions(const std::vector<InputEntry>& inputs, const std::string& name, const std::string& label)
{
    const Operation* operation = FindOperation(name);
    for (const InputEntry& entry : inputs) {
        if (entry.label != label || operation == nullptr || !AppliesTo(*operation, entry))
            continue;
#ifdef QVX_BENCH_CAN_COUNT
        const LoadedInput& input = Load(entry);
        operation->make(input)->Run();
        std::unique_ptr<Trial> trial = operation->make(input);
        CALLGRIND_ZERO_STATS;
        CALLGRIND_START_INSTRUMENTATION;
        trial->Run();
        CALLGRIND_STOP_INSTRUMENTATION;
        CALLGRIND_DUMP_STATS_AT(name.c_str());
        return 0;
#else
        std::fputs("qvx_compare: built without valgrind's header: no count mode\n", stderr);
        return 2;
#endif
    }
    std::fprintf(stderr, "qvx_compare: no operation %s on %s\n", name.c_str(), label.c_str());
    return 2;
}

// The floors are only floors when they do the module's work: the same bytes
// saved and the same nodes walked.
int Check(const std::vector<InputEntry>& inputs)
{
    int failures = 0;
    for (const InputEntry& entry : inputs) {
        const LoadedInput& input = Load(entry);
        const std::size_t moduleNodes = ModuleWalkCount(input);
        const std::size_t floorNodes = FloorWalkCount(input);
        const bool walked = moduleNodes == floorNodes;
        std::printf("%-28s %zu nodes%s\n", entry.label.c_str(), moduleNodes,
                    walked ? "" : " (the floor walked another number)");
        failures += walked ? 0 : 1;
        for (const char* group : {"save", "save-indented"}) {
            const std::string module = std::string(group) + "/module";
            RunOnce(module, input);
            for (const char* floor : {"/floor", "/plain"}) {
                const std::string other = group + std::string(floor);
                RunOnce(other, input);
                if (!SameBytes(OutputFile(module, entry), OutputFile(other, entry))) {
                    std::printf("  %s wrote other bytes than %s: %s\n", other.c_str(), module.c_str(),
                                OutputFile(other, entry).c_str());
                    ++failures;
                }
            }
        }
        for (const Operation& operation : Operations())
            if (MeasuredOn(operation, entry))
                RunOnce(operation.name, input);
    }
    std::printf(failures == 0 ? "check: every floor matches the module\n" : "check: %d mismatches\n", failures);
    return failures == 0 ? 0 : 1;
}

int MeasureMemory(const std::vector<InputEntry>& inputs, const fs::path& folder, int largest, const fs::path& csvPath)
{
    std::ofstream csv(csvPath, std::ios::trunc);
    csv << "input,measure,value\n";
    const fs::path self = fs::read_symlink("/proc/self/exe");
    for (const InputEntry& entry : inputs) {
        {
            const KeptMemory kept = MeasureKeptMemory(Load(entry));
            csv << entry.label << ",nodes," << kept.nodes << "\n"
                << entry.label << ",kept_after_walk_bytes," << kept.afterWalk << "\n"
                << entry.label << ",kept_after_release_bytes," << kept.afterRelease << "\n"
                << entry.label << ",kept_after_save_bytes," << kept.afterSave << "\n";
            std::printf("%-28s kept %.1f bytes per node after the walk, %lld bytes after the release\n",
                        entry.label.c_str(), kept.nodes ? static_cast<double>(kept.afterWalk) / kept.nodes : 0.0,
                        kept.afterRelease);
        }
        for (const Operation& operation : Operations()) {
            if (!PeakTakenOn(operation, entry))
                continue;
            const long long peak = MeasurePeak(self, operation.name, entry, folder, largest);
            csv << entry.label << ",peak_kib:" << operation.name << "," << peak << "\n";
            csv.flush();
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string mode = argv[1];
    const fs::path folder = argv[2];
    const int largest = std::atoi(argv[3]);
    if (mode == "generate") {
        GenerateInputs(folder, largest);
        return 0;
    }
    const std::vector<InputEntry> inputs = KnownInputs(folder, largest);
    SetWorkFolder(folder);
    xmlInitParser();
    XERCES_CPP_NAMESPACE::XMLPlatformUtils::Initialize();
    int result = 2;
    {
        const BenchHost host;
        if (mode == "check" && argc == 4) {
            result = Check(inputs);
        } else if (mode == "memory" && argc == 5) {
            result = MeasureMemory(inputs, folder, largest, argv[4]);
        } else if (mode == "peak" && argc == 7) {
            result = 2;
            for (const InputEntry& entry : inputs)
                if (entry.label == argv[5])
                    result = RunPeakChild(argv[4], entry, argv[6]);
        } else if (mode == "count" && argc == 6) {
            result = CountInstructions(inputs, argv[4], argv[5]);
        } else if (mode == "run" || mode == "smoke") {
            // Google Benchmark reads the flags after the program's name.
            std::vector<char*> flags = {argv[0]};
            flags.insert(flags.end(), argv + 4, argv + argc);
            int count = static_cast<int>(flags.size());
            result = RunBenchmarks(inputs, mode == "smoke", count, flags.data());
        } else {
            std::fputs(kUsage, stderr);
        }
    }
    XERCES_CPP_NAMESPACE::XMLPlatformUtils::Terminate();
    xmlCleanupParser();
    return result;
}
