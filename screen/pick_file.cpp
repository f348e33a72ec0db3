// pick_file.cpp - the pick list of files: the entries of a directory that match a DOS mask
// ("*.*", "R*.TXT", "C:\DATA\*.*"), one column in a framed window, chosen with the cursor keys
// and Enter. Subdirectories are listed too and Enter opens them. Host names that MIK cannot
// hold are left out: no DOS name could open them.
#include "screen/screen.h"
#include "screen/texts.h"

#include <algorithm>
#include <ctime>

namespace {

constexpr uint8_t DirectoryAttribute = 0x10;
constexpr uint8_t HiddenAttribute = 0x02;
constexpr size_t SmallestNameWidth = 12;   // an 8.3 name
// Must agree with the format in Details, since PickList takes this width off the room for names.
constexpr size_t DetailsWidth = 28;        // " " size(10) " " date(10) " " time(5)

struct Entry {
    std::string name;   // MIK
    bool isDirectory = false;
    int64_t size = 0;
    int64_t modified = 0;   // seconds since 1970
};

bool HasWildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

// Where the directory part of a DOS name ends: after its last '\', '/' or drive colon.
size_t DirectoryPartLength(std::string_view name) {
    const size_t at = name.find_last_of("\\/:");
    // "C:\DATA\*.*" gives 8, which is "C:\DATA\"; "R*.TXT" has no directory part and gives 0.
    return at == std::string_view::npos ? 0 : at + 1;
}

// Compares the first character and recurses on the rest, ignoring case. '?' takes exactly one
// character, while '*' tries every tail of the name, from the whole of it to the empty one, so it
// can also stand for nothing.
bool Matches(std::string_view pattern, std::string_view name) {
    if (pattern.empty()) return name.empty();
    if (pattern[0] == '*') {
        for (size_t skip = 0; skip <= name.size(); ++skip)
            if (Matches(pattern.substr(1), name.substr(skip))) return true;
        return false;
    }
    if (name.empty()) return false;
    if (pattern[0] != '?' && UpCaseChar(static_cast<uint8_t>(pattern[0])) != UpCaseChar(static_cast<uint8_t>(name[0])))
        return false;
    return Matches(pattern.substr(1), name.substr(1));
}

// DOS masks: a name without an extension matches as if it ended in '.', so "*.*" takes all.
bool MatchesMask(std::string_view mask, const std::string& name) {
    // The dot is added for the comparison alone: "README" is tested as "README.", which "*.*"
    // takes and "*.TXT" does not. A mask without a dot sees the name as it is.
    if (mask.find('.') != std::string_view::npos && name.find('.') == std::string::npos)
        return Matches(mask, name + ".");
    return Matches(mask, name);
}

HostKind KindOfName(const std::string& dosName) {
    int error = 0;
    const std::string host = HostPath(dosName, &error);
    // A name that gives no host path counts as None, so PickFile treats it as neither a file nor a
    // directory.
    return error == 0 ? HostKindOf(host) : HostKind::None;
}

std::vector<Entry> ListEntries(const std::string& directory, std::string_view mask, uint8_t attributes,
                               bool withParent) {
    std::vector<Entry> entries;
    int error = 0;
    const std::string host = HostPath(directory.empty() ? "." : directory, &error);
    // This returns before ".." is added, so the list is empty and PickFile gives up.
    if (error != 0) return entries;
    for (const HostEntry& e : ListHostDirectory(host)) {
        const std::string mik = Utf8ToMik(e.name);
        // A name that comes back changed from MIK would no longer lead to the same host entry.
        if (MikToUtf8(mik) != e.name) continue;
        if (e.name[0] == '.' && !(attributes & HiddenAttribute)) continue;
        // Directories depend on the attribute bit and are not held against the mask, files the
        // other way round: "*.TXT" still shows subdirectories to open.
        if (e.isDirectory ? !(attributes & DirectoryAttribute) : !MatchesMask(mask, mik)) continue;
        entries.push_back(Entry{mik, e.isDirectory, e.size, e.modified});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.isDirectory != b.isDirectory) return a.isDirectory;
        return UpCaseText(a.name) < UpCaseText(b.name);
    });
    // Added after the sort to stay on top. It also keeps the list of an empty subdirectory from
    // being empty, so the user can go back up instead of ending the pick.
    if (withParent) entries.insert(entries.begin(), Entry{"..", true, 0, 0});
    return entries;
}

std::string Details(const Entry& e) {
    char text[96];
    const std::tm t = LocalTimeOf(e.modified);
    const std::string size = e.isDirectory ? "<DIR>" : std::to_string(e.size);
    std::snprintf(text, sizeof text, " %10s %02d.%02d.%04d %02d:%02d", size.c_str(), t.tm_mday,
                  t.tm_mon + 1, t.tm_year + 1900, t.tm_hour, t.tm_min);
    return text;
}

// One listing on screen and the keys that move through it.
class PickList {
public:
    PickList(const std::vector<Entry>& entries, const std::string& title, int col, int firstRow,
             int lastRow, const PickColours& colours, bool showDetails)
        : entries(entries), colours(colours), showDetails(showDetails) {
        size_t longest = SmallestNameWidth;
        // A directory needs one more column for the '\' that Draw puts after its name.
        for (const Entry& e : entries) longest = std::max(longest, e.name.size() + (e.isDirectory ? 1 : 0));
        // The 3 stands for the columns besides name and details: with 80 screen columns, col 10
        // and details on, 67 are left, 39 of them for names. If the longest name has 12
        // characters, the right edge is 10 + 12 + 28 + 3 = 53.
        const size_t room = static_cast<size_t>(std::max(ScreenCols - col - 3, 1));
        const size_t details = showDetails ? DetailsWidth : 0;
        // The comparison comes before the subtraction because the values are unsigned and would
        // wrap round; at least one column is left for the name.
        nameWidth = std::min(longest, room > details ? room - details : 1);
        const int right = std::min(ScreenCols, col + static_cast<int>(nameWidth + details) + 3);
        made = MakeWindow(window, col, firstRow, right, lastRow, true, true, false, colours.window,
                          colours.frame, colours.header, title)
            && ShowWindow(window);
        // The two frame rows are taken off: rows 5 to 20 show 14 entries.
        visible = std::max(lastRow - firstRow - 1, 1);
        bottomRow = lastRow;
        left = col;
        width = right - col + 1;
    }
    ~PickList() { DisposeWindow(window); }
    PickList(const PickList&) = delete;
    PickList& operator=(const PickList&) = delete;

    bool Shown() const { return made; }
    size_t Current() const { return current; }

    void Draw() {
        // The pointer has a show count, so this call and the ShowMouse at the end must stay
        // paired.
        HideMouse();
        for (int r = 0; r < visible; ++r) {
            const size_t i = first + static_cast<size_t>(r);
            std::string line = " ";
            std::string details;
            if (i < entries.size()) {
                const Entry& e = entries[i];
                line += Cut(PadRight(e.name + (e.isDirectory ? "\\" : ""), nameWidth), nameWidth);
                if (showDetails) details = Details(e);
            }
            line = PadRight(line, nameWidth + 1);
            const bool selected = i == current;
            // The whole inner width is written, also for rows past the last entry, which come out
            // blank.
            WriteInWindow(PadRight(line + details, static_cast<size_t>(width - 2)), r + 1, 1,
                          selected ? colours.selected : colours.window);
            // The details are written a second time in their own colour. The selected row is
            // skipped so that its bar runs unbroken across both parts.
            if (!details.empty() && !selected)
                WriteInWindow(details, r + 1, static_cast<int>(line.size()) + 1, colours.details);
        }
        DrawMoreMark();
        ShowMouse();
    }

    // Moves the selection; false when the key is not one of the list's.
    bool Move(uint16_t key) {
        // Needs at least one entry, or the subtraction wraps round; PickFile stops on an empty
        // list before it gets here.
        const size_t last = entries.size() - 1;
        const size_t page = static_cast<size_t>(visible);
        switch (key) {
        case KeyUp: current = current > 0 ? current - 1 : 0; break;
        case KeyDown: current = std::min(current + 1, last); break;
        // Compared before subtracting, since an unsigned result below zero would become a huge
        // index.
        case KeyPgUp: current = current > page ? current - page : 0; break;
        case KeyPgDn: current = std::min(current + page, last); break;
        case KeyHome: current = 0; break;
        case KeyEnd: current = last; break;
        default: return false;
        }
        KeepCurrentVisible();
        return true;
    }

    // The next entry after the current one (round the end) that begins with the letter.
    void JumpToLetter(uint8_t letter) {
        const uint8_t wanted = UpCaseChar(letter);
        // The last step comes back to the current entry, so a sole match stays selected. With 5
        // entries and current 3 the order is 4, 0, 1, 2, 3; no match leaves the selection alone.
        for (size_t step = 1; step <= entries.size(); ++step) {
            const size_t i = (current + step) % entries.size();
            if (UpCaseChar(static_cast<uint8_t>(entries[i].name[0])) == wanted) {
                current = i;
                KeepCurrentVisible();
                return;
            }
        }
    }

private:
    // Scrolls no further than needed: with 14 visible rows and first at 0, moving to entry 14 sets
    // first to 1.
    void KeepCurrentVisible() {
        if (current < first) first = current;
        if (current >= first + static_cast<size_t>(visible)) first = current - static_cast<size_t>(visible) + 1;
    }

    // "  за още  " on the bottom frame while entries lie below the window.
    void DrawMoreMark() {
        // The frame character below is read through the window, so there must be one.
        if (!made) return;
        const bool more = first + static_cast<size_t>(visible) < entries.size();
        const std::string& mark = MoreMark();
        // Without more entries, a run of frame characters as long as the mark wipes out an earlier
        // one.
        const std::string text = more ? mark : std::string(mark.size(), static_cast<char>(window->frame.horizontal));
        // Starting at left + 2 and cutting to width - 4 keeps the mark off both corners and the
        // cell beside each.
        WriteAt(Cut(text, static_cast<size_t>(std::max(width - 4, 0))), bottomRow, left + 2,
                more ? colours.marks : colours.frame);
    }

    // Held by reference: the vector must outlive the list, as PickFile's does, being destroyed
    // only after RunList has returned.
    const std::vector<Entry>& entries;
    PickColours colours;
    bool showDetails;
    Window window = nullptr;
    bool made = false;
    size_t nameWidth = SmallestNameWidth;
    int visible = 1, bottomRow = 1, left = 1, width = 3;
    size_t first = 0, current = 0;
};

// Opened covers ".." as well as subdirectories; PickFile tells them apart by name.
enum class Outcome { Chosen, Opened, Left };

// Runs one listing until an entry is taken or the user leaves.
Outcome RunList(const std::vector<Entry>& entries, const std::string& title, int col, int firstRow,
                int lastRow, const PickColours& colours, bool showDetails, bool letterJump, size_t& chosen) {
    PickList list(entries, title, col, firstRow, lastRow, colours, showDetails);
    for (;;) {
        list.Draw();
        const uint16_t key = ReadKeyOrButton();
        if (list.Move(key)) continue;
        // The left button takes the highlighted entry, wherever the pointer is.
        if (key == KeyEnter || key == ButtonLeft) {
            chosen = list.Current();
            return entries[chosen].isDirectory ? Outcome::Opened : Outcome::Chosen;
        }
        if (key == KeyEsc || key == ButtonRight) return Outcome::Left;
        // Keys without a character have a zero low byte, which the test against ' ' drops along
        // with control characters and the blank.
        const auto chr = static_cast<uint8_t>(key & 0xFF);
        if (letterJump && chr > ' ' && chr != 0x7F) list.JumpToLetter(chr);
    }
}

// The directory one level up from a DOS directory part that ends in a separator.
std::string ParentOf(const std::string& directory) {
    // The closing separator goes first, or the search would find it again: "C:\DATA\SUB\" becomes
    // "C:\DATA\", and "SUB\" becomes empty, the current directory. The argument must not be empty.
    std::string up = directory.substr(0, directory.size() - 1);
    up.resize(DirectoryPartLength(up));
    return up;
}

}  // namespace

bool PickFile(std::string& name, uint8_t attributes, int col, int firstRow, int lastRow,
              const PickColours& colours, bool showDetails, bool letterJump) {
    // A name that already leads to a file is accepted unchanged and no list appears.
    if (!name.empty() && !HasWildcard(name) && KindOfName(name) == HostKind::File) return true;
    std::string mask = name.empty() ? "*.*" : name;
    // "C:\DATA" naming a directory becomes "C:\DATA\*.*", so its contents are listed.
    if (!HasWildcard(mask) && KindOfName(mask) == HostKind::Directory) mask += "\\*.*";
    std::string directory = mask.substr(0, DirectoryPartLength(mask));
    // The pattern stays the same in every directory opened; only the directory part changes.
    const std::string pattern = mask.substr(directory.size());
    int depth = 0;   // directories opened from the list: ".." leads back up
    for (;;) {
        // ".." is offered only below the starting directory, so the list cannot climb above it.
        const std::vector<Entry> entries = ListEntries(directory, pattern, attributes, depth > 0);
        if (entries.empty()) break;
        size_t chosen = 0;
        const Outcome outcome = RunList(entries, " " + directory + pattern + " ", col, firstRow, lastRow,
                                        colours, showDetails, letterJump, chosen);
        if (outcome == Outcome::Left) break;
        const std::string& entryName = entries[chosen].name;
        if (outcome == Outcome::Chosen) {
            name = directory + entryName;
            return true;
        }
        if (entryName == "..") {
            directory = ParentOf(directory);
            --depth;
        } else {
            // The separator added here is what ParentOf relies on when ".." is chosen later.
            directory += entryName + "\\";
            ++depth;
        }
    }
    // Leaving and finding nothing to list end alike: the caller's mask is gone and name is empty.
    name.clear();
    return false;
}
