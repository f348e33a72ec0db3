// The PC key of a typed character: one US-layout table on either system, so a key script types
// the same codes on every machine whatever its keyboard layout.
#include "platform/console_kit.h"

#include <gtest/gtest.h>

namespace {

TEST(TypedKeys, EachCharacterHasTheScanCodeOfItsUsKey) {
    const struct {
        const char* name;
        char32_t character;
        int pc;
    } cases[] = {
        {"a small letter", U'a', 0x1E61},
        {"a capital letter, the same key", U'A', 0x1E41},
        {"the last letter", U'z', 0x2C7A},
        {"a digit", U'7', 0x0837},
        {"zero after nine", U'0', 0x0B30},
        {"a space", U' ', 0x3920},
        {"'<' shifted on the comma key", U'<', 0x333C},
        {"'>' shifted on the full-stop key", U'>', 0x343E},
        {"'@' shifted on 2", U'@', 0x0340},
        {"'_' shifted on minus", U'_', 0x0C5F},
        {"a backslash", U'\\', 0x2B5C},
        {"'|' shifted on backslash", U'|', 0x2B7C},
        {"'~' shifted on the grave key", U'~', 0x297E},
        {"'{' shifted on '['", U'{', 0x1A7B},
        {"'}'", U'}', 0x1B7D},
        {"a double quote on the quote key", U'"', 0x2822},
        {"Cyrillic А, its MIK byte alone", U'А', 0x80},
        {"Cyrillic я", U'я', 0xBF},
        {"a box-drawing character", U'╔', 0xC9},
        {"Cyrillic Ё, which MIK lacks", U'Ё', -1},
        {"a character MIK lacks", U'é', -1},
        {"a control character is no typed character", U'\r', -1},
        {"DEL", U'\x7F', -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PcKeyOfCharacter(c.character), c.pc);
    }
}

}  // namespace
