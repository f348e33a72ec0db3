// What every console promises the programs, written once and run against both kinds: the
// consoles of the two systems (HostConsole, here on a fake system side that delivers queued
// keys and button states and records what it draws) and the scripted console every program test
// runs on. A difference between them is a program that works in its tests and not for the user.
#include "platform/host_console.h"
#include "tests/support/support.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

// What the user does while the console waits (for a key, or through a delay): keys typed, the
// mouse button pressed or let go.
enum class Button { Same, Down, Up };
struct UserStep {
    const char* keys = "";
    Button button = Button::Same;
};

// The system side of a HostConsole, played by the test: the keys typed ahead come at the first
// look at the input, each later step at one wait; with no step left the input is closed, as a
// terminal that hung up. Rows and cells are recorded as drawn.
class FakeSystemConsole final : public HostConsole {
public:
    std::vector<uint16_t> ahead;
    std::deque<UserStep> steps;
    bool held = false;
    CellPlace mouse;
    Size size{ScreenRows, ScreenCols};
    std::vector<int> rowsDrawn;
    std::vector<std::pair<CellPlace, Cell>> cellsDrawn;
    int enlargeRequests = 0;

    using HostConsole::FollowMouse;

    bool MousePresent() override { return true; }
    void Bell() override {}
    void SoundOn(int) override {}
    void SoundOff() override {}
    void Restore() override { Present(); }

private:
    void Refresh() override { ShowScreen(); }
    bool Pump(int timeoutMs) override {
        const size_t before = keys.size();
        bool came = false;
        if (!ahead.empty()) {
            keys.insert(keys.end(), ahead.begin(), ahead.end());
            ahead.clear();
            came = true;
        } else if (timeoutMs > 0 && !steps.empty()) {
            const UserStep step = steps.front();
            steps.pop_front();
            for (uint16_t k : ParseKeyScript(step.keys)) keys.push_back(k);
            if (step.button != Button::Same) held = step.button == Button::Down;
            came = true;
        } else if (timeoutMs > 0) {
            inputClosed = true;
        }
        CheckBreak(keys, before);
        return came;
    }
    bool MouseButtonDown() const override { return held; }
    CellPlace MousePlace() const override { return mouse; }
    Size ConsoleSize() const override { return size; }
    void WriteRow(int row) override { rowsDrawn.push_back(row); }
    void WriteCell(CellPlace place, Cell cell) override { cellsDrawn.push_back({place, cell}); }
    void PlaceCursor(CursorShape, int, int) override {}
    void WriteEnlargeRequest(const std::wstring&) override { ++enlargeRequests; }
};

// One console under the contract and the user's side of it.
class Rig {
public:
    virtual ~Rig() = default;
    virtual Console& Under() = 0;
    // Before the program first looks: keys typed ahead and the button's state.
    virtual void Start(const char* ahead, bool held, const std::vector<UserStep>& later) = 0;
    virtual size_t StepsLeft() const = 0;
    // The exit code of a program whose user's side has nothing more to give.
    virtual int RanOutCode() const = 0;
};

class HostRig final : public Rig {
public:
    Console& Under() override { return host; }
    void Start(const char* ahead, bool held, const std::vector<UserStep>& later) override {
        const std::vector<uint16_t> codes = ParseKeyScript(ahead);
        host.ahead = codes;
        host.held = held;
        host.steps.assign(later.begin(), later.end());
    }
    size_t StepsLeft() const override { return host.steps.size(); }
    int RanOutCode() const override { return ExitOnHangUp; }

private:
    // The end of the program (ExitProgram goes to the console in use) is caught by a scripted
    // console installed for it alone; the console under test is called directly.
    ScriptedConsole ending;
    FakeSystemConsole host;
};

class ScriptedRig final : public Rig {
public:
    Console& Under() override { return scripted; }
    void Start(const char* ahead, bool held, const std::vector<UserStep>& later) override {
        scripted.AddKeys(ahead);
        scripted.HoldButton(held);
        steps.assign(later.begin(), later.end());
        scripted.OnWait([this] { TakeStep(); });
        scripted.OnDelay([this](int) { TakeStep(); });
    }
    size_t StepsLeft() const override { return steps.size(); }
    int RanOutCode() const override { return -1; }

private:
    void TakeStep() {
        if (steps.empty()) return;
        const UserStep step = steps.front();
        steps.pop_front();
        scripted.AddKeys(step.keys);
        if (step.button != Button::Same) scripted.HoldButton(step.button == Button::Down);
    }
    ScriptedConsole scripted;
    std::deque<UserStep> steps;
};

// What the program does, and what it must see: the codes it reads (in order), the answers of
// the key and button tests on the way, and how it ends (std::nullopt: it goes on).
enum class Call { KeyWaiting, InputWaiting, ButtonHeld, WaitForKey, ReadInput, Delay };
struct Action {
    Call call;
    int expect = 0;   // KeyWaiting, InputWaiting, ButtonHeld: 0 or 1; ReadInput: the code
};
struct ContractCase {
    const char* name;
    const char* ahead;
    bool held;
    std::vector<UserStep> later;
    bool breakCheck;
    std::vector<Action> program;
    std::optional<int> endsWith;   // the exit code, or RanOut for the user's side running out
    size_t stepsLeft = 0;          // the user's steps the program never waited for
};
constexpr int RanOut = -1000;

const ContractCase contractCases[] = {
    {"a button alone is no key but is input", "<MouseLeft>", false, {}, true,
     {{Call::KeyWaiting, 0}, {Call::InputWaiting, 1}, {Call::ReadInput, ButtonLeft}, {Call::InputWaiting, 0}},
     std::nullopt},
    {"a key behind a button is waiting", "<MouseRight>a", false, {}, true,
     {{Call::KeyWaiting, 1}, {Call::ReadInput, ButtonRight}, {Call::ReadInput, 0x1E61}}, std::nullopt},
    {"keys and buttons are read in the order they came", "a<MouseBoth>b<MouseLeft>", false, {}, true,
     {{Call::ReadInput, 0x1E61}, {Call::ReadInput, ButtonBoth}, {Call::ReadInput, 0x3062}, {Call::ReadInput, ButtonLeft}},
     std::nullopt},
    {"WaitForKey takes nothing, buttons before the key stay queued", "<MouseLeft>x", false, {}, true,
     {{Call::WaitForKey}, {Call::ReadInput, ButtonLeft}, {Call::ReadInput, 0x2D78}}, std::nullopt},
    {"WaitForKey waits past buttons for a key typed later", "<MouseLeft>", false, {{"q"}}, true,
     {{Call::WaitForKey}, {Call::ReadInput, ButtonLeft}, {Call::ReadInput, 0x1071}}, std::nullopt},
    {"WaitForKey waits until a held button is let go", "a", true, {{"", Button::Up}}, true,
     {{Call::ButtonHeld, 1}, {Call::WaitForKey}, {Call::ButtonHeld, 0}, {Call::ReadInput, 0x1E61}}, std::nullopt},
    {"WaitForKey with a button held and never let go ends as the input does", "a", true, {}, true,
     {{Call::WaitForKey}}, RanOut},
    {"WaitForKey with only buttons and nothing more ends as the input does", "<MouseLeft>", false, {}, true,
     {{Call::WaitForKey}}, RanOut},
    {"Ctrl-Break typed during a delay ends the program with the break check on", "", false, {{"<Break>"}}, true,
     {{Call::Delay}}, ExitOnBreak},
    {"Ctrl-Break typed during a delay is a key with the break check off", "", false, {{"<Break>"}}, false,
     {{Call::Delay}, {Call::KeyWaiting, 1}, {Call::ReadInput, KeyBreak}}, std::nullopt, 0},
    {"Ctrl-Break typed ahead ends the program at the first look with the check on", "a<Break>", false, {}, true,
     {{Call::KeyWaiting, 1}}, ExitOnBreak},
    {"keys typed during a delay stay queued", "", false, {{"z"}}, true,
     {{Call::Delay}, {Call::ReadInput, 0x2C7A}}, std::nullopt, 0},
};

using RigMaker = std::function<std::unique_ptr<Rig>()>;
struct ConsoleKind {
    const char* name;
    RigMaker make;
};
const ConsoleKind consoleKinds[] = {
    {"HostConsole", [] { return std::unique_ptr<Rig>(new HostRig); }},
    {"ScriptedConsole", [] { return std::unique_ptr<Rig>(new ScriptedRig); }},
};

// How a case's program ran: the exit code it ended with, if it ended.
std::optional<int> RunCase(const ContractCase& c, Rig& rig) {
    SetBreakCheck(c.breakCheck);
    rig.Start(c.ahead, c.held, c.later);
    Console& console = rig.Under();
    try {
        for (size_t i = 0; i < c.program.size(); ++i) {
            const Action& a = c.program[i];
            SCOPED_TRACE("action " + std::to_string(i));
            switch (a.call) {
            case Call::KeyWaiting: EXPECT_EQ(console.KeyWaiting(), a.expect != 0); break;
            case Call::InputWaiting: EXPECT_EQ(console.InputWaiting(), a.expect != 0); break;
            case Call::ButtonHeld: EXPECT_EQ(console.ButtonHeld(), a.expect != 0); break;
            case Call::WaitForKey: console.WaitForKey(); break;
            case Call::ReadInput: EXPECT_EQ(console.ReadInput(), a.expect); break;
            case Call::Delay: console.DelayMs(20); break;
            }
        }
    } catch (const ProgramEnded& ended) {
        return ended.exitCode == rig.RanOutCode() ? RanOut : ended.exitCode;
    }
    return std::nullopt;
}

TEST(ConsoleContract, EveryConsoleKeepsIt) {
    for (const ConsoleKind& kind : consoleKinds) {
        for (const ContractCase& c : contractCases) {
            SCOPED_TRACE(std::string(kind.name) + ": " + c.name);
            ResetPlatform();
            const std::unique_ptr<Rig> rig = kind.make();
            const std::optional<int> ended = RunCase(c, *rig);
            EXPECT_EQ(ended, c.endsWith);
            EXPECT_EQ(rig->StepsLeft(), c.stepsLeft);
        }
    }
    ResetPlatform();
}

// What the consoles of the two systems draw: only what changed, the pointer over what the
// console was given (never over a screen the program is half-way through), and, on a console
// too small for the screen, the request to enlarge it, then the whole screen once it is large
// enough. (The scripted console draws nothing: it keeps the whole screen at each wait.)
struct DrawingCase {
    const char* name;
    std::function<void(FakeSystemConsole&)> run;
    std::vector<int> rows;   // drawn by the last step, in order
    std::vector<std::pair<CellPlace, Cell>> cells;
    int enlargeRequests = 0;
};

constexpr Cell plain{'x', 0x07}, changed{'y', 0x1E};
const Cell pointerOverPlain = MousePointer{}.Over(plain), pointerOverChanged = MousePointer{}.Over(changed);

void ShowAll(FakeSystemConsole& fake) {
    for (auto& row : Screen) row.fill(plain);
    fake.Present();
    fake.rowsDrawn.clear();
    fake.cellsDrawn.clear();
}

// The screen shown with the pointer over `at`; what was drawn forgotten.
void ShowPointerAt(FakeSystemConsole& fake, CellPlace at) {
    ShowAll(fake);
    fake.mouse = at;
    fake.ShowPointer();
    fake.Present();
    fake.rowsDrawn.clear();
    fake.cellsDrawn.clear();
}

const std::vector<int> everyRow = [] {
    std::vector<int> rows;
    for (int r = 0; r < ScreenRows; ++r) rows.push_back(r);
    return rows;
}();

const DrawingCase drawingCases[] = {
    {"the first screen is drawn whole", [](FakeSystemConsole& f) { f.Present(); }, everyRow, {}},
    {"nothing changed, nothing drawn", [](FakeSystemConsole& f) { ShowAll(f); f.Present(); }, {}, {}},
    {"only the rows that changed are drawn",
     [](FakeSystemConsole& f) {
         ShowAll(f);
         Screen[4][10] = changed;
         Screen[20][0] = changed;
         f.Present();
     },
     {4, 20}, {}},
    {"the pointer is drawn over the cell under the mouse",
     [](FakeSystemConsole& f) {
         ShowPointerAt(f, {2, 3});
         f.Present();
     },
     {}, {{{2, 3}, pointerOverPlain}}},
    {"a hidden pointer is not drawn",
     [](FakeSystemConsole& f) {
         ShowAll(f);
         f.mouse = {2, 3};
         f.ShowPointer();
         f.HidePointer();
         f.Present();
     },
     {}, {}},
    {"the pointer moves over what was shown, not over a screen half drawn",
     [](FakeSystemConsole& f) {
         ShowPointerAt(f, {2, 3});
         Screen[2][3] = changed;
         Screen[5][6] = changed;
         f.mouse = {5, 6};
         EXPECT_TRUE(f.FollowMouse());
     },
     {}, {{{2, 3}, plain}, {{5, 6}, pointerOverPlain}}},
    {"a changed cell under the pointer is drawn with the pointer over it",
     [](FakeSystemConsole& f) {
         ShowPointerAt(f, {7, 8});
         Screen[7][8] = changed;
         f.Present();
     },
     {7}, {{{7, 8}, pointerOverChanged}}},
    {"a console too small shows the request to enlarge it and no rows",
     [](FakeSystemConsole& f) {
         ShowAll(f);
         f.size = {ScreenRows - 1, ScreenCols};
         f.Present();
     },
     {}, {}, 1},
    {"once large enough again the whole screen is drawn",
     [](FakeSystemConsole& f) {
         ShowAll(f);
         f.size = {ScreenRows, ScreenCols - 10};
         f.Present();
         f.size = {ScreenRows + 5, ScreenCols + 20};
         f.enlargeRequests = 0;
         f.Present();
     },
     everyRow, {}},
};

TEST(ConsoleContract, HostConsolesDrawWhatChanged) {
    for (const DrawingCase& c : drawingCases) {
        SCOPED_TRACE(c.name);
        ResetPlatform();
        FakeSystemConsole fake;
        c.run(fake);
        EXPECT_EQ(fake.rowsDrawn, c.rows);
        EXPECT_EQ(fake.cellsDrawn, c.cells);
        EXPECT_EQ(fake.enlargeRequests, c.enlargeRequests);
    }
    ResetPlatform();
}

}  // namespace
