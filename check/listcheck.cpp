// listcheck's driver: every person of the Social Care list is looked up by EGN, with a protocol
// line per person and a pause so the outcome can be read.
#include "check/check.h"
#include "check/run_state.h"
#include "check/texts.h"
#include "screen/screen.h"

namespace {

// Goes over the list twice: CountPersons counts its lines, then each CheckOnePerson call takes
// one. ListCheck holds the current person, where the progress callbacks find the counter, number
// and name during SearchPerson. The search's hitCount then selects the screen message and protocol
// line.
constexpr int MaxFileNameTyped = 30;
constexpr size_t EgnColumns = 10;
constexpr size_t NameColumns = 50;
constexpr int PauseAfterPersonMs = 2000;

// Leaves the list reopened at its first line for CheckOnePerson; RunListCheck closes it.
int32_t CountPersons(const std::string& listName) {
    int32_t count = 0;
    OpenTextForReading(ListCheck.socialCareList, listName);
    while (!TextAtEnd(ListCheck.socialCareList)) {
        ReadTextLine(ListCheck.socialCareList, EgnColumns + NameColumns);
        ++count;
    }
    CloseText(ListCheck.socialCareList);
    OpenTextForReading(ListCheck.socialCareList, listName);
    return count;
}

// Rows 11, 13 and 14, written around the status line of the main land files.
void ShowPersonCounter() {
    WriteAt(TrimBlanks(NumToStr(ListCheck.personNo) + "/" + NumToStr(ListCheck.personCount)), 11, 54,
            0x18);
}
void ShowPersonKeyAndName() {
    WriteCentred40(texts::CheckingEgn() + ListCheck.listEgn, 13, 0x70);
    WriteCentred40(ListCheck.listName, 14, 0x17);
}

void CheckOnePerson() {
    std::string line = ReadTextLine(ListCheck.socialCareList, EgnColumns + NameColumns);
    ListCheck.listEgn = line.substr(0, EgnColumns);
    // A line shorter than 10 characters would make substr(10) throw, hence the size test.
    ListCheck.listName = line.size() > EgnColumns ? line.substr(EgnColumns) : "";
    // SearchPerson pads its key in place; the copy keeps listEgn as read for the protocol.
    std::string key = ListCheck.listEgn;
    LoadAreaList();
    SearchPerson(key, ListCheckProfile, {ShowPersonCounter, ShowPersonKeyAndName});
    if (hitCount != 0) {
        WriteTextLine(ListCheck.protocolFile, ListCheck.listEgn + ListCheck.listName);
        WriteCentred40(texts::FoundNumber() + key, 23, 0xAF);
    } else {
        WriteCentred40(texts::NotFoundNumber() + key, 23, 0xCF);
        // After a full 10-column number, padding the name to 50 starts the marker in column 61.
        WriteTextLine(ListCheck.protocolFile,
                      ListCheck.listEgn + PadRight(ListCheck.listName, NameColumns) + texts::NoData());
    }
    DelayMs(PauseAfterPersonMs);
}

}  // namespace

void RunListCheck() {
    ResetRunState();
    StartUp();
    // The default path needs PathConfig, which ResetRunState clears and StartUp fills.
    std::string listName = PathConfig.mainDir + "\\SOC.txt";
    AskOrAbandon(texts::ListFilePrompt(), 16, 10, MaxFileNameTyped, listName);
    std::string protocolName = PathConfig.mainDir + "\\prot_soc.txt";
    AskOrAbandon(texts::ProtocolPrompt(), 17, 10, MaxFileNameTyped, protocolName);
    DrawTitleFrame();
    CreateText(ListCheck.protocolFile, protocolName);
    ListCheck.personCount = CountPersons(listName);
    // With an empty list personCount is 0, so the loop is skipped and the protocol stays empty.
    for (ListCheck.personNo = 1; ListCheck.personNo <= ListCheck.personCount; ++ListCheck.personNo)
        CheckOnePerson();
    WriteCentred40(texts::EndOfCheck(), 22, 0x17);
    CloseText(ListCheck.protocolFile);
    CloseText(ListCheck.socialCareList);
    FinishRun();
}
