// The beginning every check program shares: screen on blue, the report file created, the
// register directories read from "c:\tavrilon.cfg", or taken from the settings files, or asked
// for once and written there; and the title frame and the end after Escape, which the drivers
// share.
#include "check/check.h"
#include "check/run_state.h"
#include "check/texts.h"
#include "dbf/dbf.h"
#include "platform/command_line.h"
#include "platform/explain.h"
#include "platform/settings.h"
#include "screen/screen.h"
#include "viewer/viewer.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

const char* const ConfigFileName = "c:\\tavrilon.cfg";
const char* const ReportFileName = "tavrilon.txt";
constexpr int MaxDirectoryTyped = 20;

void ReadConfiguration() {
    TextFile config;
    OpenTextForReading(config, ConfigFileName);
    // A line missing at the end of the file leaves its directory empty.
    auto nextLine = [&config]() -> std::string {
        if (TextAtEnd(config)) return "";
        return TrimBlanks(ReadTextLine(config, MaxShortString));
    };
    PathConfig.mainDir = nextLine();
    PathConfig.notaryDir = nextLine();
    PathConfig.areaDir = nextLine();
    CloseText(config);
}

void AskDirectory(const std::string& prompt, int row, const char* defaultDir, std::string& dir) {
    dir = defaultDir;
    AskOrAbandon(prompt, row, 10, MaxDirectoryTyped, dir);
}

void AskAndWriteConfiguration() {
    WriteAt(texts::NotConfigured(), 10, 20, 0x4F);
    WriteAt(texts::ConfigHint(), 11, 12, 0x17);
    AskDirectory(texts::MainDirPrompt(), 13, "C:\\BRASK2", PathConfig.mainDir);
    AskDirectory(texts::NotaryDirPrompt(), 14, "C:\\BRASK2", PathConfig.notaryDir);
    AskDirectory(texts::AreaDirPrompt(), 15, "C:\\VRADO", PathConfig.areaDir);
    TextFile config;
    CreateText(config, ConfigFileName);
    for (std::string* dir : {&PathConfig.mainDir, &PathConfig.notaryDir, &PathConfig.areaDir}) {
        *dir = TrimBlanks(*dir);
        WriteTextLine(config, *dir);
    }
    CloseText(config);
}

// The folders an administrator set in the settings files serve every clerk as they stand:
// nothing is asked and no c:\tavrilon.cfg is written, so a change of the settings reaches
// everyone at their next start.
void TakeFoldersFromSettings() {
    PathConfig.mainDir = SettingFromFiles("main").value;
    PathConfig.notaryDir = SettingFromFiles("notary").value;
    PathConfig.areaDir = SettingFromFiles("areas").value;
    PathConfig.fromSettings = true;
}

// "the settings /etc/xdg/tavrilon/tavrilon.conf (main, notary, areas)", each file with the
// folders it gave.
std::string SettingsOrigin() {
    std::vector<std::pair<std::string, std::string>> files;   // file, its settings
    for (const char* name : {"main", "notary", "areas"}) {
        const std::string& file = SettingFromFiles(name).file;
        auto same = std::find_if(files.begin(), files.end(), [&](const auto& f) { return f.first == file; });
        if (same == files.end()) files.emplace_back(file, name);
        else same->second += std::string(", ") + name;
    }
    std::string origin = "the settings ";
    for (size_t k = 0; k < files.size(); ++k)
        origin += (k == 0 ? "" : " and ") + files[k].first + " (" + files[k].second + ")";
    return origin;
}

std::string ConfigurationOrigin() {
    int error = 0;
    const std::string host = HostPath(ConfigFileName, &error, NameForms::NoShortForm);
    return "C:\\TAVRILON.CFG (" + (error ? std::string("not on this system") : AbsoluteHostPath(host)) +
           "); delete it to be asked again";
}

std::string FrameRun(uint8_t frameChar, size_t count = 1) { return std::string(count, static_cast<char>(frameChar)); }

}  // namespace

void StartUp() {
    SetBackground(1);
    ClearWindow();
    CreateText(ReportFile, ReportFileName);
    // Only the configuration itself counts, never a longer name such as "tavrilon_old.cfg".
    if (FileExists(ConfigFileName, NameForms::NoShortForm)) ReadConfiguration();
    else if (RegisterFoldersInSettings()) TakeFoldersFromSettings();
    else AskAndWriteConfiguration();
}

void OpenRegisterTable(const std::string& path) {
    int error = 0;
    OpenTable(path, &error);
    if (error == 0) return;
    ClaimHandedOverFailure();
    AddExplanationLine("the register folders come from " +
                       (PathConfig.fromSettings ? SettingsOrigin() : ConfigurationOrigin()));
    RunError(error);
}

void AskOrAbandon(const std::string& prompt, int row, int col, int maxLen, std::string& text) {
    bool escaped = false;
    EditLine(prompt, row, col, maxLen, 0x1F, 0x70, 0x1F, escaped, text);
    if (escaped) AbandonRun();
}

void WriteCentred40(const std::string& text, int row, uint8_t attr) {
    WriteAt(CenterText(TrimBlanks(text), 40), row, 20, attr);
}

void DrawTitleFrame() {
    const FrameChars& f = MikDoubleFrame;
    const std::string top = FrameRun(f.upperLeft) + FrameRun(f.horizontal, 49) + FrameRun(f.upperRight);
    const std::string side = FrameRun(f.vertical) + std::string(49, ' ') + FrameRun(f.vertical);
    // The letters QZ stand in the bottom edge, three places from the right corner.
    const std::string bottom =
        FrameRun(f.lowerLeft) + FrameRun(f.horizontal, 46) + "QZ" + FrameRun(f.horizontal) + FrameRun(f.lowerRight);
    ClearWindow();
    WriteAt(top, 10, 15, 0x15);
    WriteAt(texts::Title(), 10, 20, 0x5F);
    for (int row = 11; row <= 14; ++row) WriteAt(side, row, 15, 0x15);
    WriteAt(bottom, 15, 15, 0x15);
}

void AbandonRun() {
    ClearWindow();
    ExitProgram(0);
}

void ResetRunState() {
    ResetPlatform();
    ResetScreen();
    ResetTableReader();
    ResetViewer();
    // After ResetPlatform, which has closed every file these records hold.
    PathConfig = {};
    ReportFile = {};
    AreaList = {};
    hitCount = 0;
    configListing = {};
    ListCheck = {};
}

int RunCheckProgram(int argc, char** argv, const char* name, const char* usage, const char* windowsUsage,
                    void (*run)()) {
    TakeCommandLine(argc, argv, {.name = name, .usage = usage, .windowsUsage = windowsUsage, .hostNotes = true});
    ReadSettings();
    RequireTerminal();
    StartProgram();
    run();
    return 0;
}
