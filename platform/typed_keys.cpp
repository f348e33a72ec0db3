// Typed characters in the PC's key codes, by the US keyboard layout on either system, so that
// a key script types the same codes whatever keyboard the machine that runs it has.
#include "platform/console_kit.h"

namespace {

// Scan codes of the printable ASCII characters 0x20..0x7E but the letters (LetterScan): a
// shifted character has the scan code of its unshifted key.
constexpr uint8_t signScan[95 - 52] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34,
    0x35,                                                                    //  !"#$%&'()*+,-./
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,              // 0..9
    0x27, 0x27, 0x33, 0x0D, 0x34, 0x35, 0x03,                                // :;<=>?@
    0x1A, 0x2B, 0x1B, 0x07, 0x0C, 0x29,                                      // [\]^_`
    0x1A, 0x2B, 0x1B, 0x29,                                                  // {|}~
};

uint8_t ScanOf(char32_t ascii) {
    if (ascii >= 'A' && ascii <= 'Z') return LetterScan[ascii - 'A'];
    if (ascii >= 'a' && ascii <= 'z') return LetterScan[ascii - 'a'];
    if (ascii < 'A') return signScan[ascii - 0x20];
    return signScan[ascii < 'a' ? ascii - 0x20 - 26 : ascii - 0x20 - 52];
}

}  // namespace

int PcKeyOfCharacter(char32_t character) {
    if (character < 0x20 || character == 0x7F) return -1;
    if (character < 0x7F) return (ScanOf(character) << 8) | static_cast<int>(character);
    // MIK's glyphs for the control bytes are drawn only, never typed.
    const int mik = MikByteOf(character);
    return mik >= 0x80 ? mik : -1;
}
