// whole_files.h - whole files by their host names, for a tool that turns one file into another
// (mikconv): a file is read at once, and replaced at once, so that no reader ever sees half of
// it and a failure leaves it as it was. Kept apart from platform.h: the programs' own files go
// through DOS names and the run time; these are the user's host files and answer their caller.
// Host names are UTF-8 here as everywhere (made UTF-16 at the Windows calls).
#pragma once

#include <string>
#include <string_view>

// What failed: the verb ("open", "read", "create", "write", "replace") and the host's reason
// in its own words.
struct WholeFileFailure {
    std::string operation;
    std::string reason;
};

// The bytes of a file, or of standard input to its end; on Windows too nothing is translated
// (no CR LF, no Ctrl-Z).
bool ReadWholeFile(const std::string& hostPath, std::string& bytes, WholeFileFailure& failure);
bool ReadStandardInput(std::string& bytes, WholeFileFailure& failure);

// `bytes` become the file's contents: written into a new file of a unique name beside it
// (created exclusively), flushed to the disk, then renamed over it. The terminating signals
// wait meanwhile, so an interrupted run leaves no new file behind either. An existing file
// keeps its permissions; one that may not be written, or that is no regular file, is refused.
// A symbolic link is replaced through to its target, except in a world-writable sticky folder,
// where someone else may have planted it. On failure the new file is gone and the old one is
// as it was.
bool ReplaceWholeFile(const std::string& hostPath, std::string_view bytes, WholeFileFailure& failure);

// The two names are one existing file (through a link or a symbolic link too).
bool SameHostFile(const std::string& a, const std::string& b);

// A converted file on standard output: `bytes` as they are to a file, a pipe or a Linux
// terminal. A Windows console shows characters, not bytes: there `utf8`, the same text as
// UTF-8, goes out as UTF-16 through WriteConsoleW. False with `failure` set when it could not
// be written. (Messages go through WriteError, which needs no bytes of their own.)
bool WriteStandardOutput(std::string_view bytes, std::string_view utf8, WholeFileFailure& failure);
