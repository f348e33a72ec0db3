// search_texts.h - the texts of the viewer's search, go to line, markers and printing, as MIK
// bytes. The status-row notices get ". Натиснете клавиш..." from ShowNotice.
#pragma once

#include "platform/platform.h"

#include <string>

// Supplies the wording for finding places in the file and for printing, as strings of one MIK byte
// per character. FindNext, GoToMarker, AskRange and PaperPrompt take them by reference, and some
// are only fragments that the caller completes.
inline const std::string& SearchPromptText() { return MIK("За търсене: "); }
inline const std::string& IgnoreCaseQuestion() { return MIK("Без главни?"); }
inline const std::string& SearchingText() { return MIK("Търсене..."); }
inline const std::string& NotFoundNotice() { return MIK("Стринга не е открит"); }
inline const std::string& GoToLinePrompt() { return MIK("Преход към линия: "); }
// GoToMarker puts one digit between this and MarkerNoticeEnd, giving "Marker 3 not set"; the
// blanks on the inner sides are the only separators.
inline const std::string& MarkerNoticeStart() { return MIK("Marker "); }
inline const std::string& MarkerNoticeEnd() { return MIK(" not set"); }

inline const std::string& PrintFromPrompt() { return MIK("Печат от линия: "); }
inline const std::string& PrintToPrompt() { return MIK("Печат до линия: "); }
inline const std::string& PrintingText() { return MIK("Печатане..."); }
inline const std::string& PrinterErrorNotice() { return MIK("Error while writing to printer"); }

inline const std::string& PaperWindowTitle() { return MIK(" ДАННИ ЗА ПЕЧАТ "); }
inline const std::string& PaperInsertText() { return MIK("ПОСТАВЕТЕ ЛИСТ И НАТИСНЕТЕ RETURN "); }
// PaperPrompt wipes this row with as many blanks as size() reports, here 21.
inline const std::string& PaperCancelText() { return MIK("         ESC ЗА ОТКАЗ"); }
inline const std::string& PaperPrintingText() { return MIK("         ОТПЕЧАТВАНЕ         "); }
