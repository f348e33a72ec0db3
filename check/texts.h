// texts.h - the check programs' screen and report texts, in MIK.
#pragma once

#include "platform/platform.h"

namespace texts {
// Supplies the fixed wording for the setup questions, the list check, the typed checks and the
// owner search. Callers write a text as it stands or join it to a number, name or place, so blanks
// at its ends can be layout or separators. WriteCentred40 trims the finished string, which drops
// outer blanks but keeps those before a joined value.
inline const std::string& NotConfigured() { return MIK(" Необходимо е да се конфигурира програмата! "); }
// Deleting the file works because StartUp asks for the directories only when it does not exist.
inline const std::string& ConfigHint() { return MIK(" При неправилно конфигуриране изтрийте файла C:\\TAVRILON.CFG"); }
inline const std::string& MainDirPrompt() { return MIK("  Въведете разположението на BRASK3 "); }
inline const std::string& NotaryDirPrompt() { return MIK("  Въведете разположението на BRASKN "); }
inline const std::string& AreaDirPrompt() { return MIK("  Въведете разположението на VRADO  "); }
// Its 41 columns, written from column 20 over the 51-column frame edge that starts at 15, leave 5
// edge columns on each side.
inline const std::string& Title() { return MIK(" ИЗГОТВЯНЕ НА СПРАВКА ЗА СОЦИАЛНИ ГРИЖИ  "); }
inline const std::string& ListFilePrompt() { return MIK("  Въведете файла от Социални грижи "); }
// The trailing blanks make this 35 columns, as wide as ListFilePrompt one row above, so both
// prompts end in the same column.
inline const std::string& ProtocolPrompt() { return MIK("  Въведете файла с протокол        "); }
inline const std::string& CheckingEgn() { return MIK("Проверява се ЕГН "); }
inline const std::string& FoundNumber() { return MIK("НАМЕРЕН Е НОМЕР  "); }
inline const std::string& NotFoundNumber() { return MIK(" НЕ е намерен номер  "); }
// Has no leading blank: the padding of the name before it sets the distance.
inline const std::string& NoData() { return MIK("липсват данни"); }
// The stored end and outcome texts end in blanks and two bells; trimming takes them off.
inline const std::string& EndOfCheck() { return MIK("Край на проверката  \a\a"); }
inline const std::string& NameCaption() { return MIK(" Въведете ИМЕ за проверка "); }
inline const std::string& EgnPrompt() { return MIK("  Въведете ЕГН за проверка    "); }
inline const std::string& NameHeader() { return MIK("Търсене на собственик /наследник/ по име "); }
inline const std::string& EgnHeader() { return MIK("Търсене на собственик /наследник/ с ЕГН "); }
inline const std::string& NameFound() { return MIK("Името е намерено  \a\a"); }
inline const std::string& EgnFound() { return MIK("Номерът е намерен  \a\a"); }
inline const std::string& NameNotFound() { return MIK("Името НЕ е намерено  \a\a"); }
inline const std::string& EgnNotFound() { return MIK("Номерът НЕ е намерен  \a\a"); }
inline const std::string& NameNotFoundLine() { return MIK("Името НЕ е намерено "); }
inline const std::string& EgnNotFoundLine() { return MIK("Номерът НЕ е намерен "); }
inline const std::string& MoreToCheck() { return MIK("Има ли още за проверка? [Y]"); }
inline const std::string& MainFilesStatus() { return MIK("Проверяват се основни преписки"); }
inline const std::string& NotaryFilesStatus() { return MIK("Проверяват се преписки за нот. актове"); }
// Takes 21 of the 40 status columns, leaving 19 for the area name joined to it.
inline const std::string& AreaStatus() { return MIK("Проверява се землище "); }
// What follows the owner's name and EGN in a hit line: where the record was found.
inline const std::string& MainFileHit() { return MIK(" преписка "); }
inline const std::string& NotaryFileHit() { return MIK(" молба за НА "); }
inline const std::string& AreaHit() { return MIK(" землище "); }
}  // namespace texts
