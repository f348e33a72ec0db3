// settings.cpp - the settings files as both systems read them: the syntax, the known settings,
// the order in which files and lines override each other, and the one line that says what is
// wrong with a file. Where the files lie and how one is read is the system's.
#include "platform/settings.h"
#include "platform/command_line.h"
#include "platform/environment.h"
#include "platform/explain.h"
#include "platform/platform.h"

#include <array>

namespace {

constexpr size_t MaxFolderBytes = 255;
constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
const std::string ControlsAndBlank = [] {
    std::string codes;
    for (int c = 0; c <= ' '; ++c) codes += static_cast<char>(c);
    return codes;
}();

// What a value is taken as: a host text (a folder or a printer, UTF-8 as the environment's
// values are) or a register folder, which the programs handle as a DOS name in MIK.
enum class ValueKind { HostText, RegisterFolder };

struct SettingSlot {
    std::string name;   // as compared: lower case, one blank between words
    ValueKind kind;
    FileSetting setting;
    int order = 0;   // the lines of all files in the order they were read, from 1
};

std::array<SettingSlot, 30> MakeSlots() {
    std::array<SettingSlot, 30> slots;
    for (char letter = 'a'; letter <= 'z'; ++letter)
        slots[static_cast<size_t>(letter - 'a')] = {std::string("drive ") + letter, ValueKind::HostText, {}};
    slots[26] = {"printer", ValueKind::HostText, {}};
    slots[27] = {"main", ValueKind::RegisterFolder, {}};
    slots[28] = {"notary", ValueKind::RegisterFolder, {}};
    slots[29] = {"areas", ValueKind::RegisterFolder, {}};
    return slots;
}
std::array<SettingSlot, 30> Slots = MakeSlots();
constexpr size_t FirstFolderSlot = 27;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view WithoutBlanks(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// A name as the table holds it: ASCII letters in lower case, a run of blanks as one blank.
std::string ComparedName(std::string_view name) {
    std::string compared;
    for (char c : WithoutBlanks(name)) {
        if (IsBlank(c)) {
            if (compared.back() != ' ') compared += ' ';
        } else {
            compared += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        }
    }
    return compared;
}

SettingSlot* SlotNamed(std::string_view name) {
    const std::string compared = ComparedName(name);
    for (SettingSlot& slot : Slots)
        if (slot.name == compared) return &slot;
    return nullptr;
}

// What is wrong, with the file and (where there is one) the line: "FILE:LINE: what".
std::string Fault(const std::string& file, int line, const std::string& what) {
    return (line > 0 ? file + ":" + std::to_string(line) : file) + ": " + what;
}

// Why a line is no UTF-8 text the settings can hold, or "".
std::string Utf8Fault(std::string_view line) {
    for (size_t i = 0; i < line.size();) {
        const Utf8Character c = DecodeUtf8(line.substr(i));
        if (!c.valid) return "is not UTF-8 text";
        if (c.character == 0) return "holds a NUL byte";
        i += c.length;
    }
    return "";
}

// A register folder as the programs use it: MIK, trimmed, at most 255 bytes; false when a
// character has no MIK byte.
bool FolderInMik(std::string_view utf8, std::string& mik) {
    mik = Utf8ToMik(utf8);
    if (MikToUtf8(mik) != utf8) return false;   // Utf8ToMik left a character out
    // Trimmed as a line of c:\tavrilon.cfg is: every code 0 to 32 at either end.
    const auto first = mik.find_first_not_of(ControlsAndBlank);
    mik = first == std::string::npos ? "" : mik.substr(first, mik.find_last_not_of(ControlsAndBlank) - first + 1);
    mik.resize(std::min(mik.size(), MaxFolderBytes));
    return true;
}

int linesRead = 0;

// One line: "" when it is blank, a comment or a setting taken, else what is wrong with it.
std::string TakeLine(const std::string& file, int number, std::string_view line) {
    ++linesRead;
    if (const std::string fault = Utf8Fault(line); !fault.empty()) return Fault(file, number, "the line " + fault);
    line = WithoutBlanks(line);
    if (line.empty() || line.front() == '#') return "";
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return Fault(file, number, "not a setting (NAME = VALUE)");
    const std::string name(WithoutBlanks(line.substr(0, equals)));
    const std::string_view value = WithoutBlanks(line.substr(equals + 1));
    SettingSlot* slot = SlotNamed(name);
    if (!slot) return Fault(file, number, "unknown setting '" + name + "'");
    if (value.empty()) return Fault(file, number, "'" + name + "' has no value");
    std::string taken(value);
    if (slot->kind == ValueKind::RegisterFolder && !FolderInMik(value, taken))
        return Fault(file, number, "'" + name + "' holds a character the MIK code page lacks");
    slot->setting = {std::move(taken), file, number};
    slot->order = linesRead;
    return "";
}

std::string TakeFile(const std::string& file, std::string_view bytes) {
    if (bytes.substr(0, Utf8Bom.size()) == Utf8Bom) bytes.remove_prefix(Utf8Bom.size());
    int number = 0;
    while (!bytes.empty()) {
        const size_t end = std::min(bytes.find('\n'), bytes.size());
        std::string_view line = bytes.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (std::string fault = TakeLine(file, ++number, line); !fault.empty()) return fault;
        bytes.remove_prefix(std::min(end + 1, bytes.size()));
    }
    return "";
}

// One or two register folders would mix a folder of the settings with the defaults of the
// prompts or another file's: the three are set together or not at all.
std::string RegisterFoldersFault() {
    const SettingSlot* last = nullptr;
    std::string missing;
    for (size_t k = FirstFolderSlot; k < Slots.size(); ++k) {
        const SettingSlot& slot = Slots[k];
        if (slot.setting.value.empty()) {
            missing += (missing.empty() ? "'" : " and '") + slot.name + "'";
        } else if (!last || slot.order > last->order) {
            last = &slot;
        }
    }
    if (!last || missing.empty()) return "";
    return Fault(last->setting.file, last->setting.line,
                 "'" + last->name + "' is set but not " + missing +
                     ": the register folders main, notary and areas are set all three or none");
}

std::string LoadedOrFault() {
    for (const std::string& file : SettingsFilePaths()) {
        const SettingsFileBytes read = ReadSettingsFile(file);
        if (read.outcome == SettingsFileBytes::Outcome::Refused) return Fault(file, 0, read.reason);
        if (read.outcome == SettingsFileBytes::Outcome::Read)
            if (std::string fault = TakeFile(file, read.bytes); !fault.empty()) return fault;
    }
    return RegisterFoldersFault();
}

}  // namespace

std::string LoadSettings() {
    ResetSettings();
    std::string fault = LoadedOrFault();
    if (!fault.empty()) ResetSettings();
    return fault;
}

void ReadSettings() {
    const std::string fault = LoadSettings();
    if (fault.empty()) return;
    WriteError(ProgramName() + ": " + fault + "\n");
    EndProcess(2);
}

const FileSetting& SettingFromFiles(std::string_view name) {
    static const FileSetting none;
    const SettingSlot* slot = SlotNamed(name);
    return slot ? slot->setting : none;
}

std::string SettingValue(const char* variable, std::string_view name) {
    if (std::string value = HostVariable(variable); !value.empty()) return value;
    return SettingFromFiles(name).value;
}

bool RegisterFoldersInSettings() { return !SettingFromFiles("main").value.empty(); }

void ResetSettings() {
    for (SettingSlot& slot : Slots) {
        slot.setting = {};
        slot.order = 0;
    }
    linesRead = 0;
}
