// mikconv - converts text files between MIK, the code page of the programs' lists, reports and
// protocols, and the encodings of today's editors and spreadsheets (--help tells more):
//   mikconv --to-mik [--from ENCODING] IN OUT     any text to MIK with CR LF
//   mikconv --from-mik [--to ENCODING] IN OUT     a report, protocol or list to UTF-8 or cp1251
//   mikconv --list [--from ENCODING] IN OUT       a spreadsheet export to listcheck's list
// IN or OUT "-" is standard input or output. OUT is replaced only by a whole conversion.
#include "convert/convert.h"
#include "platform/command_line.h"
#include "platform/explain.h"
#include "platform/platform.h"
#include "platform/whole_files.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* Usage =
    "Usage: mikconv --to-mik [--from ENCODING] IN OUT\n"
    "       mikconv --from-mik [--to ENCODING] IN OUT\n"
    "       mikconv --list [--from ENCODING] IN OUT\n"
    "Converts a text file between MIK, the code page of listcheck's list, the report and the\n"
    "protocol, and the encodings of today's editors and spreadsheets. IN or OUT '-' is standard\n"
    "input or output. OUT is replaced only when the whole file could be converted; a character\n"
    "that MIK (or cp1251) cannot hold is named by its line and column.\n"
    "\n"
    "  --to-mik         a text to MIK, every line ending in CR LF\n"
    "  --from-mik       MIK (a report, a protocol, a list) to UTF-8; line ends stay as they are\n"
    "  --list           a spreadsheet export (CSV, or tab-separated as Excel's Unicode text) to\n"
    "                   listcheck's list: the EGN in columns 1-10, the name from column 11. The\n"
    "                   columns headed EGN (ЕГН) and Name (Име) are taken, or else the first two;\n"
    "                   EGNs that lost their leading zeros get them back. What it changed or\n"
    "                   doubts is named on standard error with the line\n"
    "  --from ENCODING  what IN is: utf-8, cp1251, cp866 or utf-16. Without it: UTF-16 when IN\n"
    "                   starts with its byte order mark, UTF-8 when IN is valid UTF-8, otherwise\n"
    "                   cp1251 (Windows-1251)\n"
    "  --to ENCODING    what --from-mik writes: utf-8 (the default) or cp1251\n"
    "See mikconv(1).\n";

// The options marked true take a value, which EncodingOf later looks up. ReadRequest reads two
// operands without checking, which the bounds 2 and 2 provide for.
const CommandLine Line{"mikconv", Usage, 2, 2, "file name", nullptr, false,
                       {{"--to-mik"}, {"--from-mik"}, {"--list"}, {"--from", true}, {"--to", true}}};

// None means that no mode option has been seen yet; ReadRequest refuses to return it.
enum class Mode { None, ToMik, FromMik, List };

// An empty from leaves the choice of encoding to the conversion, while to always holds a value, so
// it cannot show whether --to was given.
struct Request {
    Mode mode = Mode::None;
    std::optional<Encoding> from;
    Encoding to = Encoding::Utf8;
    std::string in, out;
};

// Refuses both a name that EncodingNamed does not know and a known encoding that this option does
// not take: cp866 is good for --from but not for --to. Reading *named at the end relies on
// RefuseArgument not returning.
Encoding EncodingOf(const GivenOption& option, std::initializer_list<Encoding> allowed, const char* names) {
    const std::optional<Encoding> named = EncodingNamed(option.value);
    if (!named || std::find(allowed.begin(), allowed.end(), *named) == allowed.end())
        RefuseArgument(Line, "unknown encoding '" + option.value + "' for " + option.name + " (" + names + ")");
    return *named;
}

// Gathers the options in one pass and checks their combinations only afterwards, so that "--to
// cp1251 --from-mik" is as good as the reverse order. A repeated --from or --to overrides the
// earlier one.
Request ReadRequest(int argc, char** argv) {
    const GivenArguments given = TakeCommandLineWithOptions(argc, argv, Line);
    Request request;
    bool toGiven = false;
    for (const GivenOption& option : given.options) {
        // --from and --to come out as None, which leaves a mode already chosen as it is.
        const Mode mode = option.name == "--to-mik" ? Mode::ToMik : option.name == "--from-mik" ? Mode::FromMik
                          : option.name == "--list" ? Mode::List : Mode::None;
        // Giving the same mode twice is accepted; only two different ones clash.
        if (mode != Mode::None && request.mode != Mode::None && mode != request.mode)
            RefuseArgument(Line, "only one of --to-mik, --from-mik and --list");
        if (mode != Mode::None) request.mode = mode;
        if (option.name == "--from")
            request.from = EncodingOf(option, {Encoding::Utf8, Encoding::Cp1251, Encoding::Cp866, Encoding::Utf16},
                                      "utf-8, cp1251, cp866 or utf-16");
        if (option.name == "--to") request.to = EncodingOf(option, {Encoding::Utf8, Encoding::Cp1251}, "utf-8 or cp1251");
        toGiven = toGiven || option.name == "--to";
    }
    if (request.mode == Mode::None) RefuseArgument(Line, "missing --to-mik, --from-mik or --list");
    if (request.from && request.mode == Mode::FromMik) RefuseArgument(Line, "--from goes with --to-mik and --list: --from-mik reads MIK");
    if (toGiven && request.mode != Mode::FromMik) RefuseArgument(Line, "--to goes with --from-mik: the others write MIK");
    request.in = given.operands[0];
    request.out = given.operands[1];
    // "-" is left out of the comparison because IN and OUT are then separate streams, so "- -"
    // works as a filter. Equal names are caught by their text alone; SameHostFile is asked about
    // names that are spelled differently.
    if (request.in != "-" && request.out != "-" && (request.in == request.out || SameHostFile(request.in, request.out)))
        RefuseArgument(Line, "IN and OUT are the same file: '" + request.in + "'");
    return request;
}

// A file as the lines name it: as given, and where it is when that says more.
std::string Shown(const std::string& name, const char* standardStream) {
    // For example, "list.txt" given in /home/user is shown as "list.txt (/home/user/list.txt)",
    // while a name that is already the full path is shown once.
    if (name == "-") return standardStream;
    const std::string full = AbsoluteHostPath(name);
    return full == name ? name : name + " (" + full + ")";
}

// The one line that says why, then exit code 1, as the programs end over a failed file.
[[noreturn]] void Fail(const std::string& text) {
    NoteFailureText(text);
    ExitProgram(1);
}

// Returns only after a successful read, since Fail ends the program; callers need not check for a
// partial text.
std::string ReadInput(const Request& request) {
    std::string input;
    WholeFileFailure failure;
    if (!(request.in == "-" ? ReadStandardInput(input, failure) : ReadWholeFile(request.in, input, failure)))
        Fail("cannot " + failure.operation + " " + Shown(request.in, "standard input") + ": " + failure.reason);
    return input;
}

// ToMik is handled after the switch, together with None, which ReadRequest never lets through.
// There is no default label, so a compiler that checks enum switches can point out a newly added
// mode.
Conversion Converted(const Request& request, const std::string& input) {
    switch (request.mode) {
    case Mode::FromMik: return MikToText(input, request.to);
    case Mode::List: return SpreadsheetToList(input, request.from);
    case Mode::ToMik: case Mode::None: break;
    }
    return TextToMik(input, request.from);
}

void WriteConverted(const Request& request, const Conversion& conversion) {
    // Only --from-mik has a choice of output encoding; the other two modes produce MIK, whatever
    // request.to holds.
    const Encoding written = request.mode == Mode::FromMik ? request.to : Encoding::Mik;
    WholeFileFailure failure;
    // Standard output is handed the exact bytes and also the same text as UTF-8, for which the
    // encoding just written must be known. A file gets the exact bytes alone.
    const bool ok = request.out == "-"
                        ? WriteStandardOutput(conversion.bytes, ShownAsUtf8(conversion.bytes, written), failure)
                        : ReplaceWholeFile(request.out, conversion.bytes, failure);
    if (!ok) Fail("cannot " + failure.operation + " " + Shown(request.out, "standard output") + ": " + failure.reason);
}

}  // namespace

// The steps run strictly in turn: the whole input is read and converted in memory before the
// output is touched. A refused option, a failed read or a character that cannot be converted
// therefore leaves an existing OUT as it was.
int main(int argc, char** argv) {
    const Request request = ReadRequest(argc, argv);
    const std::string input = ReadInput(request);
    const Conversion conversion = Converted(request, input);
    const std::string inName = request.in == "-" ? "standard input" : request.in;
    // This test must stay ahead of WriteConverted, or the result of a failed conversion would
    // replace OUT.
    if (!conversion.ok)
        Fail("cannot convert " + Shown(request.in, "standard input") + ": line " + std::to_string(conversion.failure.at.line) +
             ", column " + std::to_string(conversion.failure.at.column) + ": " + conversion.failure.reason);
    WriteConverted(request, conversion);
    std::string notes;
    // Notes do not stop the conversion: they are reported after the output has been written, and
    // the exit code stays 0. They go to standard error so that they cannot mix with converted text
    // on standard output.
    for (const ListNote& note : conversion.notes)
        notes += ProgramName() + ": " + inName + ", line " + std::to_string(note.line) + ": " + note.text + "\n";
    WriteError(notes);
    return 0;
}
