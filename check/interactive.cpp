// The driver of namecheck and egncheck: one key typed per pass, looked up in every register,
// the outcome shown for 20 seconds, then the question whether there is more to check.
#include "check/check.h"
#include "check/texts.h"
#include "screen/screen.h"

namespace {

constexpr int OutcomeWaitMs = 20000;

// What the two programs do differently; everything else is one driver.
struct InteractiveSettings {
    const std::string* caption;   // row 11 from column 25, or none
    const std::string& prompt;
    int maxLen;
    const SearchProfile& profile;
    const std::string& header;
    const std::string& found;
    const std::string& notFound;
    const std::string& notFoundLine;
};

InteractiveSettings SettingsOf(InteractiveKind kind) {
    static const std::string fourBlanks = "    ";
    if (kind == InteractiveKind::Name)
        return {&texts::NameCaption(), fourBlanks, 35, NameCheckProfile, texts::NameHeader(),
                texts::NameFound(), texts::NameNotFound(), texts::NameNotFoundLine()};
    return {nullptr, texts::EgnPrompt(), 10, EgnCheckProfile, texts::EgnHeader(),
            texts::EgnFound(), texts::EgnNotFound(), texts::EgnNotFoundLine()};
}

// One pass; false when the user has no more to check.
bool RunPass(const InteractiveSettings& settings) {
    LoadAreaList();
    DrawTitleFrame();
    if (settings.caption) WriteAt(*settings.caption, 11, 25, 0x1F);
    std::string key;
    AskOrAbandon(settings.prompt, 13, 18, settings.maxLen, key);
    WriteTextLine(ReportFile, settings.header + key);
    SearchPerson(key, settings.profile);
    WriteTextLine(ReportFile, "");
    WriteCentred40(texts::EndOfCheck(), 22, 0x17);
    Beep();
    if (hitCount != 0) {
        WriteCentred40(settings.found, 23, 0xAF);
    } else {
        WriteCentred40(settings.notFound, 23, 0xCF);
        WriteTextLine(ReportFile, settings.notFoundLine);
    }
    // Keys typed during the search or the wait stay queued and answer the question.
    DelayMs(OutcomeWaitMs);
    return AskYesNo(CenterText(texts::MoreToCheck(), ScreenCols), 25, 1, 0x4F, 'Y');
}

}  // namespace

void RunInteractiveCheck(InteractiveKind kind) {
    ResetRunState();
    const InteractiveSettings settings = SettingsOf(kind);
    StartUp();
    while (RunPass(settings)) {
    }
    FinishRun();
}
