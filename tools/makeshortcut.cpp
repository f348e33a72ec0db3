// makeshortcut - writes a Windows shortcut (.lnk, the Shell Link format) for the installer's
// Start-menu entries, on the build machine:
//   makeshortcut OUT.lnk TARGET EXPANDED-TARGET WORKING-FOLDER DESCRIPTION
// TARGET and WORKING-FOLDER stay as written, environment variables unexpanded
// ("%ProgramFiles%\tavrilon\listcheck.exe", "%USERPROFILE%\Documents"), so that each user's
// entry starts in that user's own Documents folder. The installer's own shortcut table cannot
// say so: it resolves the working folder once, at install time, for the installing user.
//
// The link holds no item list. Its target is the environment-string block's, which the shell
// expands when the entry is started and prefers (PreferEnvironmentPath); the link information
// holds the same target expanded as on a standard system (EXPANDED-TARGET, on drive C:), for
// a shell that reads only that. All texts are ASCII here.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

constexpr uint32_t HeaderSize = 0x4C;
// The link's class, {00021401-0000-0000-C000-000000000046}, as its bytes lie in the file.
constexpr unsigned char LinkClass[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                         0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
constexpr uint32_t HasLinkInfo = 0x2, HasName = 0x4, HasWorkingDir = 0x10, IsUnicode = 0x80, HasExpString = 0x200,
                   PreferEnvironmentPath = 0x02000000;
constexpr uint32_t ShowNormal = 1;
constexpr uint32_t EnvironmentBlockSize = 0x314, EnvironmentBlockSignature = 0xA0000001;
constexpr size_t TargetAnsiBytes = 260, TargetUnicodeBytes = 520;
constexpr uint32_t LinkInfoHeaderSize = 0x1C, VolumeIdAndLocalBasePath = 0x1, DriveFixed = 3;
constexpr uint32_t VolumeIdSize = 0x11;   // the four fields and an empty label

void PutLe(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A string of the string-data part: its length in characters, then UTF-16LE without an end.
void PutCountedString(std::string& out, std::string_view ascii) {
    PutLe(out, ascii.size(), 2);
    for (char c : ascii) PutLe(out, static_cast<unsigned char>(c), 2);
}

// A zero-filled field of `bytes` holding `ascii` as ANSI (`wide` false) or UTF-16LE.
void PutFixedString(std::string& out, std::string_view ascii, size_t bytes, bool wide) {
    const size_t start = out.size();
    for (char c : ascii) PutLe(out, static_cast<unsigned char>(c), wide ? 2 : 1);
    out.append(bytes - (out.size() - start), '\0');
}

// The link information: a fixed local volume (its serial number unknown here) and the path.
std::string LinkInfo(std::string_view localPath) {
    const uint32_t basePathOffset = LinkInfoHeaderSize + VolumeIdSize;
    const uint32_t suffixOffset = basePathOffset + static_cast<uint32_t>(localPath.size()) + 1;
    std::string info;
    PutLe(info, suffixOffset + 1, 4);   // the whole size: the empty suffix ends it
    PutLe(info, LinkInfoHeaderSize, 4);
    PutLe(info, VolumeIdAndLocalBasePath, 4);
    PutLe(info, LinkInfoHeaderSize, 4);   // the volume's offset
    PutLe(info, basePathOffset, 4);
    PutLe(info, 0, 4);   // no network location
    PutLe(info, suffixOffset, 4);
    PutLe(info, VolumeIdSize, 4);
    PutLe(info, DriveFixed, 4);
    PutLe(info, 0, 4);      // serial number
    PutLe(info, 0x10, 4);   // the label's offset
    info += '\0';          // the empty label
    info.append(localPath);
    info += '\0';
    info += '\0';          // the empty common path suffix
    return info;
}

std::string ShellLink(std::string_view target, std::string_view expandedTarget, std::string_view workingDir,
                      std::string_view description) {
    std::string out;
    PutLe(out, HeaderSize, 4);
    out.append(reinterpret_cast<const char*>(LinkClass), sizeof LinkClass);
    PutLe(out, HasLinkInfo | HasName | HasWorkingDir | IsUnicode | HasExpString | PreferEnvironmentPath, 4);
    PutLe(out, 0, 4);        // file attributes: the target's are not known here
    PutLe(out, 0, 8 * 3);    // creation, access and write times
    PutLe(out, 0, 4);        // file size
    PutLe(out, 0, 4);        // icon index
    PutLe(out, ShowNormal, 4);
    PutLe(out, 0, 2 + 2 + 4 + 4);   // hot key, reserved
    out += LinkInfo(expandedTarget);
    PutCountedString(out, description);
    PutCountedString(out, workingDir);
    PutLe(out, EnvironmentBlockSize, 4);
    PutLe(out, EnvironmentBlockSignature, 4);
    PutFixedString(out, target, TargetAnsiBytes, false);
    PutFixedString(out, target, TargetUnicodeBytes, true);
    PutLe(out, 0, 4);   // the terminal block
    return out;
}

bool IsAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: makeshortcut OUT.lnk TARGET EXPANDED-TARGET WORKING-FOLDER DESCRIPTION\n");
        return 2;
    }
    const std::string_view target = argv[2], expandedTarget = argv[3], workingDir = argv[4], description = argv[5];
    // The ANSI copy of the target has room for 259 characters and its end.
    if (!IsAscii(target) || !IsAscii(expandedTarget) || !IsAscii(workingDir) || !IsAscii(description)
        || target.size() >= TargetAnsiBytes) {
        std::fprintf(stderr, "makeshortcut: the texts must be ASCII, the target shorter than 260\n");
        return 2;
    }
    const std::string link = ShellLink(target, expandedTarget, workingDir, description);
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out || std::fwrite(link.data(), 1, link.size(), out) != link.size() || std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
