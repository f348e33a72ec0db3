// editors.cpp - the line editor, the number entry and the yes/no question.
#include "screen/screen.h"
#include "screen/texts.h"
#include "screen/toolkit_state.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace {

uint8_t CharOf(uint16_t key) { return static_cast<uint8_t>(key & 0xFF); }
bool IsPrintable(uint8_t ch) { return ch >= 32 && ch != 127; }
bool IsDigit(uint8_t ch) { return ch >= '0' && ch <= '9'; }

// With the editors' mouse on, the left button confirms and the right one cancels; the two
// together mean nothing here.
uint16_t ReadEditorKey() {
    if (!ToolkitState.editorMouse) return ReadKeyCode();
    for (;;) {
        const uint16_t key = ReadKeyOrButton();
        if (key == ButtonLeft) return KeyEnter;
        if (key == ButtonRight) return KeyEsc;
        if (key != ButtonBoth) return key;
    }
}

// The cursor is the editors' own while they wait; the program's comes back afterwards.
class CursorKeeper {
public:
    CursorKeeper() : saved(Cursor) {}
    ~CursorKeeper() { Cursor = saved; }
    CursorKeeper(const CursorKeeper&) = delete;
    CursorKeeper& operator=(const CursorKeeper&) = delete;

private:
    CursorState saved;
};

enum class FieldEnd { Accepted, Escaped };

// One field of maxLen + 1 cells: the text and one cell for the cursor after its end.
struct Field {
    int row = 1, col = 1;
    size_t maxLen = 0;
    uint8_t attr = 0x07, ctrlAttr = 0x07;
    bool (*takes)(uint8_t ch) = IsPrintable;
    std::string text;
    size_t pos = 0;
    bool insert = true;
    bool untouched = true;   // no key yet: a first typed character replaces the default

    void Draw() const {
        WriteAt(PadRight(text, maxLen + 1), row, col, attr);
        for (size_t i = 0; i < text.size(); ++i)
            if (static_cast<uint8_t>(text[i]) < 32) SetAttrAt(1, row, col + static_cast<int>(i), ctrlAttr);
    }

    void PlaceCursor() const {
        Cursor.row = row;
        Cursor.col = std::min(col + static_cast<int>(pos), ScreenCols);
        Cursor.shape = insert ? CursorShape::Normal : CursorShape::Block;
    }

    // A character the field refuses changes nothing, not even the default.
    void Type(uint8_t ch, bool replacesDefault) {
        if (!takes(ch)) {
            Beep();
            return;
        }
        if (replacesDefault) {
            text.clear();
            pos = 0;
        }
        if (insert || pos == text.size()) {
            if (text.size() >= maxLen) {
                Beep();
                return;
            }
            text.insert(pos, 1, static_cast<char>(ch));
        } else {
            text[pos] = static_cast<char>(ch);
        }
        ++pos;
    }

    size_t WordLeft() const {
        size_t p = pos;
        while (p > 0 && text[p - 1] == ' ') --p;
        while (p > 0 && text[p - 1] != ' ') --p;
        return p;
    }

    size_t WordRight() const {
        size_t p = pos;
        while (p < text.size() && text[p] != ' ') ++p;
        while (p < text.size() && text[p] == ' ') ++p;
        return p;
    }

    void Extended(uint16_t key) {
        switch (key) {
            case KeyLeft: pos -= pos > 0 ? 1 : 0; break;
            case KeyRight: pos += pos < text.size() ? 1 : 0; break;
            case KeyHome: pos = 0; break;
            case KeyEnd: pos = text.size(); break;
            case KeyCtrlLeft: pos = WordLeft(); break;
            case KeyCtrlRight: pos = WordRight(); break;
            case KeyIns: insert = !insert; break;
            case KeyDel:
                if (pos < text.size()) text.erase(pos, 1);
                break;
            default: break;
        }
    }

    // Edits until Enter or Esc; the text stays as typed either way.
    FieldEnd Run() {
        for (;;) {
            Draw();
            PlaceCursor();
            const uint16_t key = ReadEditorKey();
            const bool firstKey = std::exchange(untouched, false);
            const uint8_t ch = CharOf(key);
            if (ch == 13) return FieldEnd::Accepted;
            if (ch == 27) return FieldEnd::Escaped;
            if (ch == 0) {
                Extended(key);
            } else if (ch == 8) {
                if (pos > 0) text.erase(--pos, 1);
            } else if (ch == 25) {   // Ctrl-Y
                text.clear();
                pos = 0;
            } else if (IsPrintable(ch)) {
                Type(ch, firstKey);
            }
        }
    }
};

Field MakeField(std::string_view prompt, int row, int col, int maxLen, uint8_t attr, uint8_t ctrlAttr,
                std::string_view text) {
    Field f;
    f.row = row;
    f.col = col + static_cast<int>(prompt.size());
    f.maxLen = static_cast<size_t>(std::clamp(maxLen, 0, static_cast<int>(MaxShortString)));
    f.attr = attr;
    f.ctrlAttr = ctrlAttr;
    f.text = Cut(text, f.maxLen);
    f.pos = f.text.size();
    return f;
}

// Digits alone (a default may bring a sign); empty or too large for a long is no number.
bool ParseNumber(std::string_view s, long& value) {
    if (s.empty()) return false;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    return error == std::errc{} && end == s.data() + s.size();
}

}  // namespace

void EnableEditorMouse(bool on) { ToolkitState.editorMouse = on; }

void EditLine(std::string_view prompt, int row, int col, int maxLen, uint8_t promptAttr, uint8_t fieldAttr,
              uint8_t ctrlAttr, bool& escaped, std::string& text) {
    CursorKeeper cursor;
    WriteAt(prompt, row, col, promptAttr);
    Field field = MakeField(prompt, row, col, maxLen, fieldAttr, ctrlAttr, text);
    escaped = field.Run() == FieldEnd::Escaped;
    if (!escaped) text = TrimBlanks(field.text);
    field.text = Cut(text, field.maxLen);
    field.Draw();
}

// The message takes the place of prompt and field, which then come back: its 34 characters
// need a span of 35 cells to leave the field's cursor cell blank.
void EditNumber(std::string_view prompt, int row, int col, int maxLen, uint8_t promptAttr, uint8_t fieldAttr,
                long low, long high, bool& escaped, long& value) {
    CursorKeeper cursor;
    if (low == high) {
        low = 0;
        high = 65535;
    }
    WriteAt(prompt, row, col, promptAttr);
    Field field = MakeField(prompt, row, col, maxLen, fieldAttr, fieldAttr, NumToStr(value));
    field.takes = IsDigit;
    const size_t span = prompt.size() + field.maxLen + 1;
    for (;;) {
        escaped = field.Run() == FieldEnd::Escaped;
        if (escaped) break;
        long entered = 0;
        if (ParseNumber(field.text, entered) && entered >= low && entered <= high) {
            value = entered;
            break;
        }
        if (span < 35) {
            Beep();
            continue;
        }
        WriteAt(PadRight(BadNumberText(), span), row, col, promptAttr);
        Cursor.shape = CursorShape::Hidden;
        ReadEditorKey();
        WriteAt(prompt, row, col, promptAttr);
    }
    field.text = Cut(NumToStr(value), field.maxLen);
    field.Draw();
}

bool AskYesNo(std::string_view prompt, int row, int col, uint8_t attr, char defaultAnswer) {
    CursorKeeper cursor;
    const std::string question = std::string(prompt) + " [" + defaultAnswer + "] ";
    WriteAt(question, row, col, attr);
    Cursor.row = row;
    Cursor.col = std::clamp(col + static_cast<int>(question.size()), 1, ScreenCols);
    for (;;) {
        const uint8_t answer = UpCaseChar(CharOf(ReadEditorKey()));
        if (answer == 13) return UpCaseChar(static_cast<uint8_t>(defaultAnswer)) == 'Y';
        if (answer == 'Y') return true;
        if (answer == 'N' || answer == 27) return false;
    }
}
