/*
 * Measures a trial's peak memory by running it in a child process of the same program. MeasurePeak
 * passes the operation, input label and result path as arguments, waits, and reads the number the
 * child left in the file. RunPeakChild is the child's side.
 */
#include "PeakMemory.h"

#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <string_view>
#include <vector>

#include "Operations.h"

extern char** environ;

namespace qvbench {

namespace {

// A "Vm...:" line of /proc/self/status, in kilobytes.
long long StatusKilobytes(std::string_view field)
{
    // stoll skips the blanks after the field's name and stops at the unit, so "VmRSS:  2048 kB"
    // gives 2048.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with(field))
            return std::stoll(line.substr(field.size()));
    return -1;
}

}  // namespace

int RunPeakChild(const std::string& operation, const InputEntry& input, const std::filesystem::path& result)
{
    const Operation* const found = FindOperation(operation);
    if (!found)
        return 2;
    const LoadedInput& loaded = Load(input);
    std::unique_ptr<Trial> trial = found->make(loaded);
    const long long prepared = StatusKilobytes("VmRSS:");
    // "5" resets the peak resident set to the current one.
    std::ofstream("/proc/self/clear_refs") << "5";
    // The temporary stream was closed at the end of its statement, so the reset has been written
    // before the run starts.
    trial->Run();
    const long long peak = StatusKilobytes("VmHWM:");
    // With 50000 prepared and a peak of 80000, the file gets 30000.
    std::ofstream(result) << peak - prepared << "\n";
    return 0;
}

long long MeasurePeak(const std::filesystem::path& self, const std::string& operation, const InputEntry& input,
                      const std::filesystem::path& workFolder, int largestMegabytes)
{
    const std::filesystem::path result = workFolder / "out" / "peak.txt";
    const std::string largest = std::to_string(largestMegabytes);
    std::vector<std::string> arguments = {self.string(), "peak",      workFolder.string(), largest,
                                          operation,     input.label, result.string()};
    // Points into the strings of arguments, which must not change until the spawn.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    // A child ended by a signal counts as failed too.
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    std::ifstream file(result);
    long long kilobytes = -1;
    file >> kilobytes;
    return kilobytes;
}

}  // namespace qvbench
