// check.h - the check programs. Owns PathConfig, ReportFile, AreaList, the search profiles and
// hitCount, and the three drivers. A run: StartUp, then per key LoadAreaList and SearchPerson,
// then FinishRun (the viewer) or AbandonRun (Escape at a prompt).
#pragma once

#include "platform/platform.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// ---------------------------------------------------------------------------------------------
// Start-up and configuration
// ---------------------------------------------------------------------------------------------

// The three register directories, without a trailing backslash; set once by StartUp.
struct PathConfigData {
    std::string mainDir;     // FDA_RE04; listcheck's default folder for the list and protocol
    std::string notaryDir;   // NDA_RE05
    std::string areaDir;     // PNU_0001
    bool fromSettings = false;   // taken from the settings files, not from c:\tavrilon.cfg
};
inline PathConfigData PathConfig;

// "tavrilon.txt" in the current directory, open for writing from StartUp to FinishRun and held
// against other runs until the viewer FinishRun starts has read it.
inline TextFile ReportFile;

// Screen prepared, ReportFile created, PathConfig read from "c:\tavrilon.cfg"; when that does
// not exist, taken from the settings files if they give the three folders (nothing shown,
// nothing written), else asked for once and written there. Escape at a prompt ends the run
// through AbandonRun.
void StartUp();
// Opens a table that lies in a register folder (FDA_RE04, NDA_RE05, PNU_0001). One that cannot
// be opened ends the run with its DOS code, as OpenTable does, and a second explanation line
// says where the register folders came from and how to set them again.
void OpenRegisterTable(const std::string& path);
// The line editor as every prompt of the check programs uses it (prompt 0x1F, field 0x70,
// control characters 0x1F): `text` is the default and the answer; Escape ends the run.
void AskOrAbandon(const std::string& prompt, int row, int col, int maxLen, std::string& text);
// A message of the checking screen: trimmed, centred in 40 characters and written from
// column 20 (a text of 40 or more characters is written whole and reaches further).
void WriteCentred40(const std::string& text, int row, uint8_t attr);
// Clears the screen and draws the title frame on rows 10 to 15.
void DrawTitleFrame();
// The end after Escape at a prompt: screen cleared, exit code 0, no viewer.
[[noreturn]] void AbandonRun();
// The normal end: ReportFile closed and shown in the viewer, screen left empty white on blue.
[[noreturn]] void FinishRun();

// ---------------------------------------------------------------------------------------------
// The land-area register
// ---------------------------------------------------------------------------------------------

inline constexpr int MaxAreas = 100;
struct AreaEntry {
    std::string areaName;        // up to 20, blanks included
    std::string areaCode;        // up to 5, not trimmed
    std::string areaDrive;       // up to 2
    std::string areaDirectory;   // up to 40
    std::string ownerTablePath;  // without extension
};
struct AreaListData {
    std::array<AreaEntry, MaxAreas + 1> entries;   // [0] unused: entries count from 1
    int16_t areaCount = 0;
};
inline AreaListData AreaList;

// Rebuilds AreaList from PNU_0001 in PathConfig.areaDir and rewrites "CONFIG".
void LoadAreaList();

// ---------------------------------------------------------------------------------------------
// The owner search
// ---------------------------------------------------------------------------------------------

struct SearchProfile {
    int keyWidth;
    int mainKeyField;
    int notaryKeyField;
    int areaKeyField;
    int compareWidth;   // 0: the whole field
};
inline constexpr SearchProfile ListCheckProfile{10, 4, 3, 1, 10};
inline constexpr SearchProfile EgnCheckProfile{10, 4, 3, 1, 10};
inline constexpr SearchProfile NameCheckProfile{35, 3, 2, 2, 0};

// Hit lines written for the current key.
inline uint16_t hitCount = 0;

// What a driver shows around the status line of FDA_RE04: listcheck writes its progress lines
// right after the table is opened, in the order row 11, the status line on row 12, rows 13
// and 14. Empty functions are skipped.
struct MainTableProgress {
    std::function<void()> mainTableOpened;   // before the status line is written
    std::function<void()> afterMainStatus;   // after it
};

// Looks `key` up in FDA_RE04, NDA_RE05 and every area's owner table; writes a hit line to
// ReportFile for every match. The key comes back padded on the left to profile.keyWidth.
void SearchPerson(std::string& key, const SearchProfile& profile, const MainTableProgress& progress = {});
bool KeyMatches(std::string_view key, std::string_view value, const SearchProfile& profile);

// ---------------------------------------------------------------------------------------------
// The drivers
// ---------------------------------------------------------------------------------------------

void RunListCheck();
enum class InteractiveKind { Name, Egn };
void RunInteractiveCheck(InteractiveKind kind);
// A check program's main: its command line (--help prints `usage`, on Windows `windowsUsage`
// and the notes on the files and drives there), the settings files, a terminal required, the
// signal handlers and the printer, then `run` (RunListCheck or RunInteractiveCheck).
int RunCheckProgram(int argc, char** argv, const char* name, const char* usage, const char* windowsUsage,
                    void (*run)());

// The one place that knows every global of a run: programs call it first, tests in SetUp.
void ResetRunState();
