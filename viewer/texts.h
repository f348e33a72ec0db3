// texts.h - the viewer's own screen texts, in MIK. A text changes here and nowhere else.
#pragma once

#include "platform/platform.h"

#include <array>
#include <string>

// These functions return references, so what MIK yields has to outlive the call; a temporary here
// would dangle.
inline const std::string& MainTitleText() { return MIK("  РАЗГЛЕЖДАНЕ НА ДАННИ ЗА ПЕЧАТ  "); }
inline const std::string& HelpTitleText() { return MIK(" Команди "); }
inline const std::string& SwapFileName() { return MIK("BROWSER.SWP"); }

// The command help window: 19 lines of 48 characters, the interior's width.
inline const std::array<std::string, 19>& HelpLines() {
    // Built on the first call and shared by reference afterwards. Dropping a row still compiles
    // and leaves an empty string at the end, while a twentieth row does not compile.
    static const std::array<std::string, 19> lines{
        MIK(" Нагоре           <Up>        <CtrlE>   <CtrlW> "),
        MIK(" Надолу           <Down>      <CtrlX>   <CtrlZ> "),
        MIK(" Наляво           <Left>      <CtrlS>           "),
        MIK(" Надясно          <Right>     <CtrlD>           "),
        MIK(" Наляво 20 колони             <CtrlLeft>        "),
        MIK(" Надясно 20 колони            <CtrlRight>       "),
        MIK(" Екран нагоре     <PgUp>      <CtrlR>           "),
        MIK(" Екран надолу     <PgDn>      <CtrlC>           "),
        MIK(" В началото       <^PgUp>     <CtrlQ>R  <Home>  "),
        MIK(" В края           <^PgDn>     <CtrlQ>C  <End>   "),
        MIK(" Търсене низ      <CtrlQ>F                      "),
        MIK(" Повторно търсене <CtrlL>                       "),
        MIK(" Иди на линия №   <CtrlQ>L                      "),
        MIK(" Дай маркер 0..9  <CtrlK>n                      "),
        MIK(" Иди маркер  0..9 <CtrlQ>n                      "),
        MIK(" Отпечатване      <AltP>      { 60 реда на стр }"),
        MIK(" Правила          <AltR>                        "),
        MIK(" Нов файл           F3         <CtrlK>D  <AltF> "),
        MIK(" Изход            <CtrlBreak>  <Esc>            "),
    };
    return lines;
}

// The status line's fields and the mark at its right end.
inline const std::string& LinesFieldText() { return MIK("Редове: "); }
// Drawn at column 39 with the number padded to 3: 5 + 3 characters end at column 46, clear of the
// next field at 49.
inline const std::string& ColumnFieldText() { return MIK("Кол: "); }
// At column 49, 8 characters and a count padded to 5 end at column 61; a longer label would be
// overwritten by the field at 63.
inline const std::string& TotalFieldText() { return MIK("Всичко: "); }
// ByteCountText gives at most 6 characters for files below the P range (999999, then 977K), so
// from column 63 the field ends at 77.
inline const std::string& BytesFieldText() { return MIK("Байтове: "); }
// ClearStatusLine blanks columns 2 to ScreenCols - 1, so two characters is the longest mark it
// wipes whole.
inline const std::string& StatusMarkText() { return MIK("QZ"); }
// The closing blank separates the file name that LoadFile appends.
inline const std::string& ReadingText() { return MIK("Чете "); }
inline const std::string& NotReadToTheEndNotice() { return MIK("Файлът не е прочетен докрай"); }

// What follows a message that waits for a key.
inline const std::string& FatalKeyText() { return MIK(". Натиснете клавиш за връщане в DOS."); }
// Starts with the full stop that ends the message before it, so notice texts carry none of their
// own.
inline const std::string& NoticeKeyText() { return MIK(". Натиснете клавиш..."); }

// The fatal errors.
inline const std::string& NoMemoryText() { return MIK("Недостатъчна памет"); }
inline const std::string& WindowsCorruptText() { return MIK("Window manager's data corrupted"); }
// FatalError also sends this text to standard error, after the file name, unless a handed-over
// failure is reported instead.
inline const std::string& OpenFailedText() { return MIK("Error while trying to open file"); }
inline const std::string& ReadFailedText() { return MIK("Error while trying to read file"); }
inline const std::string& CloseFailedText() { return MIK("Error while trying to close file"); }
inline const std::string& SwapWriteFailedText() { return MIK("Error while writing to swap file"); }
inline const std::string& SwapReadFailedText() { return MIK("Error while reading from swap file"); }

// The file choice.
inline const std::string& AllFilesMask() { return MIK("*.*"); }
inline const std::string& FilePromptText() { return MIK("Файл: "); }
// After this notice the prompt returns with the rejected name as its default; only Esc ends the
// loop.
inline const std::string& FileNotFoundText() { return MIK("Файла не е намерен"); }
inline const std::string& NoticeTitleText() { return MIK(" РАЗГЛЕЖДАНЕ НА ДАННИ ЗА ПЕЧАТ "); }
// The blanks count: they carry the blinking attribute too, making a band 20 columns wide.
inline const std::string& MissingFileText() { return MIK("     ЛИПСВА ФАЙЛ    "); }

// Search, go to line, markers and printing. The status-row notices get ". Натиснете клавиш..."
// from ShowNotice.
inline const std::string& SearchPromptText() { return MIK("За търсене: "); }
// Yes means case is ignored; the default answer is the previous choice.
inline const std::string& IgnoreCaseQuestion() { return MIK("Без главни?"); }
inline const std::string& SearchingText() { return MIK("Търсене..."); }
// The search does not wrap round, so the text may still stand above the starting line.
inline const std::string& NotFoundNotice() { return MIK("Стринга не е открит"); }
inline const std::string& GoToLinePrompt() { return MIK("Преход към линия: "); }
// The marker's digit goes between the two halves, as in "Marker 3 not set"; the blanks on either
// side of it belong to them.
inline const std::string& MarkerNoticeStart() { return MIK("Marker "); }
inline const std::string& MarkerNoticeEnd() { return MIK(" not set"); }

inline const std::string& PrintFromPrompt() { return MIK("Печат от линия: "); }
// The first answer is the lower bound here: after 40, a default of 20 is refused with a beep.
inline const std::string& PrintToPrompt() { return MIK("Печат до линия: "); }
inline const std::string& PrintingText() { return MIK("Печатане..."); }
inline const std::string& PrinterErrorNotice() { return MIK("Error while writing to printer"); }

inline const std::string& PaperWindowTitle() { return MIK(" ДАННИ ЗА ПЕЧАТ "); }
inline const std::string& PaperInsertText() { return MIK("ПОСТАВЕТЕ ЛИСТ И НАТИСНЕТЕ RETURN "); }
// PaperPrompt blanks this row by the text's own size, so a changed length needs no other edit.
inline const std::string& PaperCancelText() { return MIK("         ESC ЗА ОТКАЗ"); }
inline const std::string& PaperPrintingText() { return MIK("         ОТПЕЧАТВАНЕ         "); }
