// What a host program takes from its system besides the module: its command
// line, its standard streams and its own files. Written once for each system
// (ProgramSystemPosix.cpp, ProgramSystemWindows.cpp); names and texts are
// UTF-8 on both, and the Windows side speaks the system's wide calls.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace qvhost {

// The program's arguments as UTF-8, the program's name first. On Windows
// they come from the wide command line, whatever the ANSI code page.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Standard input and output pass bytes as they are (no CR LF translation).
void UseBinaryStandardStreams();

bool IsTerminal(std::FILE* stream);

// What a name on the command line stands for.
struct FileFacts {
    enum class Kind { Missing, Regular, Folder, Other };
    Kind kind = Kind::Missing;
    std::uint64_t size = 0;
    // The permission bits (POSIX) or whether the file may be written.
    unsigned mode = 0;
    bool writable = true;
};

// The facts of path after symbolic links; false (error says why) when the
// system cannot tell, a missing file being no error.
bool InspectFile(const std::string& path, FileFacts& facts, std::string& error);

// The file that a write to path reaches: path itself, or the end of the
// chain of symbolic links that path names (a dangling link's target too).
bool ResolveLinks(const std::string& path, std::string& resolved, std::string& error);

// Creates a new empty file with a name of its own (plain letters) in the
// folder of beside, readable and writable by its owner only; its name goes to
// created.
bool CreateFileBeside(const std::string& beside, std::string& created, std::string& error);
// Creates a new empty private file in the system's folder for temporary files.
bool CreateTemporaryFile(std::string& created, std::string& error);

// Gives from the permission bits mode (from the default for new files when
// keepMode is false) and puts it in place of to in one step.
bool ReplaceFile(const std::string& from, const std::string& to, bool keepMode, unsigned mode, std::string& error);
// Removes a file; false when it cannot (nothing said).
bool RemoveFile(const std::string& path);

// Opens path for reading or writing as the C runtime does, by its UTF-8 name.
std::FILE* OpenFile(const std::string& path, const char* mode, std::string& error);

// How far the process has read the file at path, through a descriptor of
// its own that is open on it now; false when no such descriptor is found or
// the system does not tell.
bool ReadPositionOf(const std::string& path, std::uint64_t& position);

// The text the system gives for its last failure of the calling thread.
std::string LastSystemError();
// The text the C runtime gives for errno.
std::string ErrnoText(int errnum);

}  // namespace qvhost
