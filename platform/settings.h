// settings.h - what an administrator sets once for everyone, and a user for themselves: the
// settings files, read after the command line and before the terminal or any file is touched.
// The system's file first, then the user's, a later file overriding an earlier one and a later
// line an earlier one; an environment variable wins over both.
//
//   Linux:   tavrilon/tavrilon.conf under each folder of $XDG_CONFIG_DIRS (/etc/xdg), the
//            first folder winning; then $XDG_CONFIG_HOME/tavrilon/tavrilon.conf (~/.config)
//   Windows: %ProgramData%\tavrilon\tavrilon.conf, then %APPDATA%\tavrilon\tavrilon.conf
//
// A file is UTF-8 (a BOM and CR LF accepted) of lines that are blank, a comment ('#' first
// after blanks) or NAME = VALUE, blanks around both dropped; names ignore case:
//   drive X = HOST FOLDER     drive X:, as TAVRILON_DRIVE_X does
//   printer = PRINTER         LPT1, in every form TAVRILON_LPT1 takes
//   main = R:\BRASK2          the register folders (MIK, trimmed, at most 255 bytes), used
//   notary = R:\BRASKN        when c:\tavrilon.cfg does not exist; all three or none
//   areas = R:\VRADO
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Reads the settings files. A missing file is no error; a bad line, a file that is there but
// cannot be read or is no regular file, or one or two register folders without the third, is
// said in one line on standard error (the file, the line, what is wrong) and ends the program
// with exit code 2, as a bad command line does. Nothing has been created then.
void ReadSettings();
// The same without the end: "" when the files were read, else what is wrong with them
// ("FILE:LINE: what"; no setting of the files is then in force).
std::string LoadSettings();

// A setting as the files give it: its value ("" when no file sets it), the host path of the
// file and the line that set it last. Names as in the files, any case ("drive R", "printer").
struct FileSetting {
    std::string value;   // UTF-8 for a drive and the printer, MIK for a register folder
    std::string file;
    int line = 0;
};
const FileSetting& SettingFromFiles(std::string_view name);

// The value that counts: the environment variable `variable` when it is set and not empty,
// otherwise the setting `name` of the files, otherwise "".
std::string SettingValue(const char* variable, std::string_view name);

// The register folders, when the files give all three.
bool RegisterFoldersInSettings();

// The files count as not read. The settings are the process's, read once before the run
// starts, so the run's own reset point leaves them; tests that read them call this.
void ResetSettings();

// ---------------------------------------------------------------------------------------------
// Each system's side (posix_settings.cpp, win_settings.cpp)
// ---------------------------------------------------------------------------------------------

// The host paths of the settings files, the one that counts least first.
std::vector<std::string> SettingsFilePaths();
// One settings file's bytes: missing (no error), read, or refused with the system's reason.
struct SettingsFileBytes {
    enum class Outcome { Missing, Read, Refused } outcome = Outcome::Missing;
    std::string bytes;
    std::string reason;   // why it was refused (UTF-8)
};
SettingsFileBytes ReadSettingsFile(const std::string& hostPath);
