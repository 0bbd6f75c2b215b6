// The files of a job as qvxml hands them to the module. An input is given to
// the module by a name it can open: a regular file as it is; standard input
// ("-"), a pipe or a device read whole first and given as a private copy. An
// output is never written in place: the module writes a new file beside it,
// which replaces the old one only when the whole job succeeded, so that a
// failed job leaves the old file byte for byte as it was.
#pragma once

#include <cstdint>
#include <string>

namespace qvxml {

class InputFile {
public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    // Makes operand ready for the module to open by name; on failure says why
    // and answers the exit status.
    int Prepare(const std::string& operand);
    // Reads the whole of operand into bytes instead; the same answers.
    int ReadBytes(const std::string& operand, std::string& bytes);

    // The name for messages ("-" for standard input).
    const std::string& Shown() const { return m_shown; }
    // The name for the module.
    const std::string& ModuleName() const { return m_moduleName; }
    std::uint64_t Size() const { return m_size; }

private:
    std::string m_shown;
    std::string m_moduleName;
    std::string m_copy;
    std::uint64_t m_size = 0;
};

class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // Removes the new file unless it was put in place.
    ~OutputFile();

    // Checks that operand may be replaced (a regular file that may be
    // written, or none; "-" is standard output) and makes the new file beside
    // it; on failure says why and answers the exit status.
    int Prepare(const std::string& operand);
    // Puts the new file in place of the old one (keeping the old one's
    // permission bits) or copies it to standard output.
    int Commit();

    const std::string& Shown() const { return m_shown; }
    const std::string& ModuleName() const { return m_newFile; }

private:
    std::string m_shown;
    // The file replaced: the target of a symbolic link, not the link.
    std::string m_target;
    std::string m_newFile;
    bool m_toStandardOutput = false;
    bool m_replacesFile = false;
    unsigned m_mode = 0;
};

// Writes bytes to standard output; on failure says why and answers the exit
// status.
int WriteStandardOutput(const char* bytes, std::size_t size);
// Everything else that goes to standard output goes through these, which
// keep the system's reason for the first failure for CloseStandardOutput.
void PrintOut(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
void PutOut(const std::string& text);
// Flushes standard output, keeping the reason of a failure; done before the
// module goes, whose unloading may flush every stream and lose the reason.
void FlushStandardOutput();
// Flushes and closes standard output at the end of the run; the same answers.
int CloseStandardOutput();

}  // namespace qvxml
