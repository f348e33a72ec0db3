// file_choice.cpp - which file the viewer shows: the start-up choice (with the notice for a
// missing file and the pick list), and the two commands that open another file.
#include "viewer/texts.h"
#include "viewer/viewer.h"

namespace {

constexpr uint8_t AllFileAttributes = 0x3F;
constexpr uint8_t NoticeAttr = 0x1F;
constexpr uint8_t NoticeTitleAttr = 0x7F;
constexpr uint8_t MissingFileAttr = 0x9F;   // blinking bright white on blue

// Asks for a name on the status row until one is typed that exists somewhere searched;
// false when the user gives up with Esc. `name` is the default and gets what was found.
// `host` is the host file the default stands for ("" when none) and comes back as the host
// file to load ("": look the name up): the default's shortened name may not find that file.
bool AskExistingName(std::string& name, std::string& host) {
    const std::string byDefault = name;
    for (;;) {
        bool escaped = false;
        PromptText(FilePromptText(), escaped, name);
        if (escaped) return false;
        if (!host.empty() && name == byDefault && FileExistsAtHostPath(host)) return true;
        std::string found;
        if (FindOnPath(name, found)) {
            name = found;
            host.clear();
            return true;
        }
        ShowNotice(FileNotFoundText());
    }
}

bool ChooseFile(std::string& name) {
    const ViewerStateData& v = ViewerState;
    const PickColours colours{v.textAttr, v.frameAttr, v.headerAttr, v.headerAttr, v.frameAttr, v.headerAttr};
    const bool chosen = PickFile(name, AllFileAttributes, 20, 5, 23, colours, true, true);
    if (name.empty()) {   // the viewer's screen stays; no tear-down, the swap file is left
        KeepSwapFilesAtExit();
        ExitProgram(0);
    }
    return chosen;
}

void MissingFileNotice() {
    NoticeWindowData window = OpenNoticeWindow(NoticeAttr, NoticeAttr, NoticeTitleAttr, NoticeTitleText());
    HideMouse();
    WriteAt(MissingFileText(), 12, 27, MissingFileAttr);
    ShowMouse();
    AlarmTone();
    DelayMs(500);
    CloseNoticeWindow(window);
}

}  // namespace

void OpenFromList() {
    ViewerState.pickName = AllFilesMask();
    if (ChooseFile(ViewerState.pickName)) LoadFile(ViewerState.pickName);
}

void OpenByName() {
    std::string name = Cut(ViewerState.fileName, 64);
    std::string host = ViewerState.hostPath;
    if (AskExistingName(name, host)) LoadFile(name, host);
}

void ChooseStartFile() {
    ViewerStateData& v = ViewerState;
    // No name at all (viewfile without an argument; the check programs always hand the report
    // over): the user is to choose, so the pick list comes at once, without the missing-file
    // notice and without the name prompt after it. Esc there, or an empty folder, ends the
    // program as it does in every pick list.
    if (v.fileName.empty()) {
        v.pickName = AllFilesMask();
        ChooseFile(v.pickName);
        return;
    }
    v.pickName = v.fileName;
    // A host file handed in is the file meant, if it is still there; it needs no search.
    if (!v.hostPath.empty() && FileExistsAtHostPath(v.hostPath)) return;
    v.hostPath.clear();
    std::string found;
    const bool wasFound = FindOnPath(v.pickName, found);
    if (wasFound) {
        v.pickName = found;
    } else {
        MissingFileNotice();
        v.pickName = AllFilesMask();
    }
    ChooseFile(v.pickName);
    if (wasFound) return;
    // The file picked is loaded; the name typed only has to exist, as a check that the user
    // means to go on. Esc there leaves the program with the screen as it was before.
    std::string typed = v.fileName;
    std::string noHost;
    if (!AskExistingName(typed, noHost)) {
        HideMouse();
        HideTopWindow();
        ExitProgram(0);
    }
}
