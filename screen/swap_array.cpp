// swap_array.cpp - the disk-backed array. Elements live in fixed-size pages; at most as many
// pages as the memory budget holds stay in memory (frames), the others live in the swap file.
// A clock sweep picks the frame to give up; a changed page is written back before its frame is
// reused. Pages that were never written out read as zeros without touching the file. With the
// page in memory an element costs one lookup and one copy: no system call.
#include "screen/screen.h"
#include "screen/toolkit_state.h"
#include "platform/explain.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr size_t LargestPage = 64u << 10;   // fits the L2 cache, one read per page
constexpr size_t FillingFrames = 4;          // frames for pages that were never written out

size_t swapBudget = DefaultSwapBudget;
int arrayError = 0;

struct Frame {
    std::unique_ptr<uint8_t[]> bytes;
    int32_t page = -1;
    bool dirty = false;
    bool used = false;   // the clock's second chance
};

}  // namespace

struct SwapArrayData {
    uint32_t rows = 0, cols = 0, elementSize = 0;
    uint32_t elementsPerPage = 0;
    size_t pageBytes = 0;
    std::string swapName;
    SwapFile swap;
    std::vector<int32_t> frameOfPage;   // -1: not in memory
    std::vector<bool> onDisk;           // written to the swap file at least once
    std::vector<Frame> frames;          // grows up to frameLimit
    size_t frameLimit = 1;
    size_t hand = 0;
    int32_t lastPage = -1;              // the page of the last access, and its frame
    size_t lastFrame = 0;
};

namespace {

int64_t PageStart(const SwapArrayData& a, int32_t page) {
    return static_cast<int64_t>(page) * static_cast<int64_t>(a.pageBytes);
}

// A failure is kept in arrayError; a success leaves an earlier one there.
bool WritePage(SwapArrayData& a, const Frame& f) {
    int error = 0;
    WriteHostFileAt(a.swap.file, PageStart(a, f.page), f.bytes.get(), a.pageBytes, &error);
    if (error) arrayError = error;
    return error == 0;
}

bool ReadPage(SwapArrayData& a, int32_t page, uint8_t* into) {
    int error = 0;
    const size_t got = ReadHostFileAt(a.swap.file, PageStart(a, page), into, a.pageBytes, &error);
    if (error) {
        arrayError = error;
        return false;
    }
    if (got < a.pageBytes) {   // the file lost a page it was given
        NoteHandedOver([&] { NoteFileProblem("", a.swap.file.name, a.swap.file.hostPath, " is shorter than the pages written to it"); });
        arrayError = ErrReadPastEnd;
        return false;
    }
    return true;
}

// A frame for a page that is not in memory: a new one while the budget allows, else the
// clock's victim, written back first when it changed. Returns false (error kept) when the
// victim cannot be written or memory is short; nothing is lost then.
//
// Beyond a few frames, memory is added only for a page that comes back from the swap file:
// a page filled once, as a whole file is stored line after line, would gain nothing by
// staying, and fresh memory costs more to touch than the swap file (which the system keeps
// in its own cache) costs to write.
bool TakeFrame(SwapArrayData& a, size_t& frame, bool pageReturns) {
    if (a.frames.size() < a.frameLimit && (pageReturns || a.frames.size() < FillingFrames)) {
        Frame f;
        f.bytes.reset(new (std::nothrow) uint8_t[a.pageBytes]);
        if (f.bytes) {
            a.frames.push_back(std::move(f));
            frame = a.frames.size() - 1;
            return true;
        }
        if (a.frames.empty()) {
            arrayError = ErrOutOfMemory;
            return false;
        }
        a.frameLimit = a.frames.size();   // the heap is shorter than the budget said
    }
    while (a.frames[a.hand].used) {
        a.frames[a.hand].used = false;
        a.hand = (a.hand + 1) % a.frames.size();
    }
    frame = a.hand;
    a.hand = (a.hand + 1) % a.frames.size();
    Frame& victim = a.frames[frame];
    if (victim.page < 0) return true;   // left empty by a page that could not be read
    if (victim.dirty) {
        if (!WritePage(a, victim)) return false;
        a.onDisk[static_cast<size_t>(victim.page)] = true;
        victim.dirty = false;
    }
    a.frameOfPage[static_cast<size_t>(victim.page)] = -1;
    victim.page = -1;
    return true;
}

// The frame holding `page`, brought in from the swap file when needed.
bool PageFrame(SwapArrayData& a, int32_t page, size_t& frame) {
    if (page == a.lastPage) {
        frame = a.lastFrame;
    } else if (a.frameOfPage[static_cast<size_t>(page)] >= 0) {
        frame = static_cast<size_t>(a.frameOfPage[static_cast<size_t>(page)]);
    } else {
        a.lastPage = -1;   // the frame taken may be the one it names
        if (!TakeFrame(a, frame, a.onDisk[static_cast<size_t>(page)])) return false;
        Frame& f = a.frames[frame];
        if (a.onDisk[static_cast<size_t>(page)]) {
            if (!ReadPage(a, page, f.bytes.get())) return false;
        } else {
            std::memset(f.bytes.get(), 0, a.pageBytes);
        }
        f.page = page;
        a.frameOfPage[static_cast<size_t>(page)] = static_cast<int32_t>(frame);
    }
    a.frames[frame].used = true;
    a.lastPage = page;
    a.lastFrame = frame;
    return true;
}

// Where element (row, col) lies in memory, or nullptr with the error kept.
uint8_t* ElementAt(SwapArray a, uint32_t row, uint32_t col, bool forWriting) {
    if (a == nullptr) {
        arrayError = forWriting ? ErrNotOpenForWriting : ErrNotOpenForReading;
        return nullptr;
    }
    if (row >= a->rows || col >= a->cols) {
        arrayError = ErrRangeCheck;
        return nullptr;
    }
    const uint64_t index = static_cast<uint64_t>(row) * a->cols + col;
    const auto page = static_cast<int32_t>(index / a->elementsPerPage);
    size_t frame = 0;
    if (!PageFrame(*a, page, frame)) return nullptr;
    if (forWriting) a->frames[frame].dirty = true;
    return a->frames[frame].bytes.get() + (index % a->elementsPerPage) * a->elementSize;
}

// Makes the swap file: under its name, or without one where the name is not ours to use.
bool OpenSwapFile(SwapArrayData& a) {
    int err = 0;
    CreateSwapFile(a.swap, a.swapName, &err);
    arrayError = err;
    return err == 0;
}

}  // namespace

void ResetSwapArrays() {
    swapBudget = DefaultSwapBudget;
    arrayError = 0;
}

void SetSwapBudget(size_t bytes) { swapBudget = bytes; }
size_t SwapBudget() { return swapBudget; }

void CreateSwapArray(SwapArray& a, uint32_t rows, uint32_t cols, uint32_t elementSize,
                     std::string_view swapFileName, size_t memoryBudget) {
    a = nullptr;
    if (rows == 0 || cols == 0 || elementSize == 0) {
        arrayError = ErrRangeCheck;
        return;
    }
    auto made = std::unique_ptr<SwapArrayData>(new (std::nothrow) SwapArrayData);
    if (!made) {
        arrayError = ErrOutOfMemory;
        return;
    }
    SwapArrayData& s = *made;
    s.rows = rows;
    s.cols = cols;
    s.elementSize = elementSize;
    // A page is at most a quarter of the budget, so even a small budget keeps a few pages.
    const size_t pageTarget = std::min(LargestPage, std::max<size_t>(memoryBudget / 4, elementSize));
    s.elementsPerPage = static_cast<uint32_t>(std::max<size_t>(pageTarget / elementSize, 1));
    s.pageBytes = static_cast<size_t>(s.elementsPerPage) * elementSize;
    const uint64_t elements = static_cast<uint64_t>(rows) * cols;
    const auto pageCount = static_cast<size_t>((elements + s.elementsPerPage - 1) / s.elementsPerPage);
    s.frameLimit = std::clamp<size_t>(memoryBudget / s.pageBytes, 1, pageCount);
    s.swapName = std::string(swapFileName);
    try {
        s.frameOfPage.assign(pageCount, -1);
        s.onDisk.assign(pageCount, false);
        s.frames.reserve(s.frameLimit);
    } catch (const std::bad_alloc&) {
        arrayError = ErrOutOfMemory;
        return;
    }
    if (!OpenSwapFile(s)) return;
    a = made.release();
}

void GetElement(SwapArray a, uint32_t row, uint32_t col, void* element) {
    if (const uint8_t* at = ElementAt(a, row, col, false)) std::memcpy(element, at, a->elementSize);
}

void PutElement(SwapArray a, uint32_t row, uint32_t col, const void* element) {
    if (uint8_t* at = ElementAt(a, row, col, true)) std::memcpy(at, element, a->elementSize);
}

void DisposeSwapArray(SwapArray& a, bool eraseFile) {
    if (a == nullptr) {
        arrayError = ErrInvalidRelease;
        return;
    }
    if (const int err = CloseSwapFile(a->swap, eraseFile)) arrayError = err;
    delete a;
    a = nullptr;
}

int TakeArrayError() {
    const int e = arrayError;
    arrayError = 0;
    return e;
}
