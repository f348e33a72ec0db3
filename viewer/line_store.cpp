// line_store.cpp - the lines of the file shown, one 256-byte element each in the swap-backed
// store: a length byte, then up to 255 MIK bytes with the tabs already expanded.
#include "viewer/texts.h"
#include "viewer/viewer.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t FileBufferSize = 8192;
constexpr int TabWidth = 8;
// A load that has run this long may be stopped with Esc; one that ends sooner never is, so
// keys typed ahead of a normal load stay queued for the viewer.
constexpr int StoppableAfterMs = 2000;

void StoreLine(uint16_t index, std::string_view line) {
    static std::array<uint8_t, LineElementSize> element;   // bytes past the length are never read
    element[0] = static_cast<uint8_t>(line.size());
    std::memcpy(element.data() + 1, line.data(), line.size());
    PutElement(ViewerState.store, index, 0, element.data());
    if (TakeArrayError() != 0) FatalError(SwapWriteFailedText());
}

// Fills the store from an open file; the first screenful is drawn as soon as it is stored.
void ReadLines(TextFile& text) {
    ViewerStateData& v = ViewerState;
    int err = 0;
    std::string line;
    while (!TextAtEnd(text, &err) && v.lineCount < MaxLines) {
        ReadTextLine(text, line, MaxLineLength, &err);
        if (err) break;
        if (line.find('\t') != std::string::npos) line = ExpandTabs(line, TabWidth);   // most lines have no tab: spare the copy
        StoreLine(v.lineCount, line);
        if (++v.lineCount == v.textRows) RedrawText();
    }
    if (err) FatalError(ReadFailedText());
}

}  // namespace

void LoadFile(std::string_view name, std::string hostPath) {
    ViewerStateData& v = ViewerState;
    v.fileName = Cut(UpCaseText(ShortenPath(name)), 64);
    v.shortName = Cut(PadRight(FileNamePart(v.fileName), 13), 13);
    v.firstColumn = 1;
    v.topLine = 1;
    v.lineCount = 0;

    // Opened under the name as given (or as the host file it stood for); fileName is its
    // shortened, upper-cased form for the status line, which may not find it again.
    TextFile text;
    int err = 0;
    if (hostPath.empty()) OpenTextForReading(text, name, FileBufferSize, &err);
    else OpenTextAtHostPath(text, name, hostPath, FileBufferSize, &err);
    if (err) FatalError(OpenFailedText());
    v.hostPath = text.file.hostPath;
    v.fileSize = OpenFileSize(text.file);
    if (v.fileSize < 0) FatalError(ReadFailedText());
    v.bytesText = ByteCountText(v.fileSize);

    ShowStatusMessage(ReadingText() + v.fileName + "...");
    StartStoppableReading(StoppableAfterMs);
    ReadLines(text);
    const bool stopped = ReadingStopped();
    EndStoppableReading();
    v.totalText = PadRight(NumToStr(v.lineCount), 5);
    if (v.lineCount < v.textRows) {
        v.lastTop = std::max<uint16_t>(v.lineCount, 1);
        RedrawText();
    } else {
        v.lastTop = static_cast<uint16_t>(v.lineCount - v.textRows + 1);
    }
    ClearStatusLine();
    CloseText(text, &err);
    if (err) FatalError(CloseFailedText());
    LetGoOfFile(v.hostPath);   // what the viewer shows is in its store now
    v.markers.fill(Marker{});
    v.statusSuppressed = false;
    if (stopped) ShowNotice(NotReadToTheEndNotice());
}

std::string ByteCountText(int64_t bytes) {
    constexpr uint64_t MostShownAsIs = 999999, MostDigits = 99999;
    const auto n = static_cast<uint64_t>(bytes);
    if (n <= MostShownAsIs) return std::to_string(n);
    uint64_t unit = 1024;
    for (char letter : {'K', 'M', 'G', 'T'}) {
        const uint64_t units = (n + unit - 1) / unit;
        if (units <= MostDigits) return std::to_string(units) + letter;
        unit *= 1024;
    }
    return std::to_string((n + unit - 1) / unit) + 'P';   // 2^63 - 1 bytes are 8192P
}

std::string ReadLine(uint16_t n) {
    std::array<uint8_t, LineElementSize> element;
    GetElement(ViewerState.store, n - 1u, 0, element.data());
    if (TakeArrayError() != 0) FatalError(SwapReadFailedText());
    return std::string(reinterpret_cast<const char*>(element.data() + 1), element[0]);
}
