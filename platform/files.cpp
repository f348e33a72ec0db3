// Host files and text files. Every operation is checked: a failure ends the run with its DOS
// code, unless the caller asked to be told (an `error` pointer). Open files are registered so
// the exit steps can flush and close them, whatever way the program ends.
#include "platform/platform.h"
#include "platform/paths.h"
#include "platform/explain.h"
#include "platform/open_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::vector<HostFile*> openHostFiles;
std::vector<TextFile*> openTextFiles;
// Files closed by this run and still held against other runs, by host path.
struct HeldFile {
    std::string hostPath;
    int fd;
};
std::vector<HeldFile> heldFiles;

template <class T>
void Unregister(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// Either tells the caller (error non-null) or ends the run with the code.
void Fail(int code, int* error) {
    if (!error) RunError(code);
    *error = code;
    HandOverFailure();   // what failed is the caller's to explain, if it ends the run over it
}

// Puts a newly opened file on the list the exit steps close.
void RegisterOpenFile(HostFile& f) {
    ForgetFailure();   // what failed before is no longer the last failure
    openHostFiles.push_back(&f);
}

// Takes an open file off the list the exit steps close and closes it: 0, or the DOS code of a
// close that failed, noted for the explanation.
int CloseRegistered(HostFile& f) {
    Unregister(openHostFiles, &f);
    const int fd = f.fd;
    f.fd = -1;
    if (::close(fd) == 0 || errno == EINTR) return 0;
    NoteFileFailure("close", f.name, f.hostPath, errno);
    return DosErrorFromErrno(errno);
}

bool WriteAll(int fd, const uint8_t* data, size_t n, int& err) {
    while (n > 0) {
        const ssize_t w = WriteSome(fd, data, n);
        if (w < 0) {
            err = errno;
            return false;
        }
        data += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// A write that failed, noted; returns its code (a full disk is 101).
int NoteWriteFailure(const HostFile& f, int err) {
    NoteFileFailure("write", f.name, f.hostPath, err);
    return err == ENOSPC ? ErrDiskWrite : DosErrorFromErrno(err);
}

// Writes out what the buffer of a text file holds; false (with errno's code) when it cannot.
bool FlushText(TextFile& t, int& code) {
    if (!t.forWriting || t.filled == 0) return true;
    int err = 0;
    bool ok = WriteAll(t.file.fd, t.buffer.data(), t.filled, err);
    t.filled = 0;
    if (!ok) code = NoteWriteFailure(t.file, err);
    return ok;
}

// Fills the read buffer when it is used up; false at the end of the data.
bool FillText(TextFile& t, int* error) {
    if (t.pos < t.filled) return true;
    t.pos = t.filled = 0;
    // A long read (a file of one endless line) still shows the screen, hears a signal and,
    // where the reader allows it, stops at an Esc.
    PresentWhileWorking();
    if (ReadingStopped()) return false;
    const ssize_t n = ReadSome(t.file.fd, t.buffer.data(), t.buffer.size());
    if (n < 0) {
        NoteFileFailure("read", t.file.name, t.file.hostPath, errno);
        Fail(DosErrorFromErrno(errno), error);
        return false;
    }
    t.filled = static_cast<size_t>(n);
    return n > 0;
}

// A file to be read is first opened under its name as written: where that opens a regular
// file, the look-up would have found every component as written too (names are found exactly
// first), and the one open spares a look per component. Anything else is left to the look-up.
bool OpenedAsWritten(HostFile& f, std::string_view dosName) {
    std::string host = HostPathAsWritten(dosName);
    const int fd = host.empty() ? -1 : TryOpenForReading(host);
    if (fd < 0) return false;
    f.name = std::string(dosName);
    f.hostPath = std::move(host);
    f.fd = fd;
    RegisterOpenFile(f);
    return true;
}

}  // namespace

int DosErrorFromErrno(int err) {
    switch (err) {
    case ENOENT: return DosFileNotFound;
    case ENOTDIR: case ENAMETOOLONG: case ELOOP: return DosPathNotFound;
    case EMFILE: case ENFILE: return DosTooManyFiles;
    default: return DosAccessDenied;   // EACCES, EPERM, EROFS, EISDIR, ETXTBSY, ...
    }
}

void OpenHostFile(HostFile& f, std::string_view dosName, OpenMode mode, int* error, NameForms forms) {
    if (error) *error = 0;
    f.fd = -1;
    int pathError = 0;
    const std::string_view name = dosName.substr(0, MaxFileName);
    if (mode == OpenMode::Read && OpenedAsWritten(f, name)) return;
    const std::string host = HostPath(name, &pathError, mode == OpenMode::Create ? NameForms::NoShortForm : forms);
    if (pathError) {
        NoteUnresolvedName(mode == OpenMode::Create ? "create" : "open", name);
        return Fail(pathError, error);
    }
    OpenHostPath(f, dosName, host, mode, error);
}

void OpenHostPath(HostFile& f, std::string_view dosName, const std::string& hostPath, OpenMode mode,
                  int* error) {
    if (error) *error = 0;
    f.fd = -1;
    f.name = std::string(dosName.substr(0, MaxFileName));
    f.hostPath = hostPath;
    int fd = -1;
    if (const int code = OpenHostDescriptor(dosName, hostPath, mode, fd)) return Fail(code, error);
    f.fd = fd;
    RegisterOpenFile(f);
}

size_t ReadHostFileAt(HostFile& f, int64_t position, void* buffer, size_t n, int* error) {
    if (error) *error = 0;
    if (f.fd < 0) {
        Fail(ErrNotOpenForReading, error);
        return 0;
    }
    size_t got = 0;
    auto* out = static_cast<uint8_t*>(buffer);
    while (got < n) {
        const ssize_t r = ReadSomeAt(f.fd, out + got, n - got, position + static_cast<int64_t>(got));
        if (r < 0) {
            NoteFileFailure("read", f.name, f.hostPath, errno);
            Fail(DosErrorFromErrno(errno), error);
            return got;
        }
        if (r == 0) break;
        got += static_cast<size_t>(r);
    }
    return got;
}

void WriteHostFileAt(HostFile& f, int64_t position, const void* buffer, size_t n, int* error) {
    if (error) *error = 0;
    if (f.fd < 0) return Fail(ErrNotOpenForWriting, error);
    auto* in = static_cast<const uint8_t*>(buffer);
    for (size_t done = 0; done < n;) {
        const ssize_t w = WriteSomeAt(f.fd, in + done, n - done, position + static_cast<int64_t>(done));
        if (w <= 0) {   // nothing written and no error: the disk is full
            return Fail(NoteWriteFailure(f, w < 0 ? errno : ENOSPC), error);
        }
        done += static_cast<size_t>(w);
    }
}

int64_t OpenFileSize(HostFile& f) {
    struct stat st {};
    if (f.fd < 0 || fstat(f.fd, &st) != 0) return -1;
    return st.st_size;
}

void CloseHostFile(HostFile& f) {
    if (f.fd < 0) return;
    if (const int code = CloseRegistered(f)) RunError(code);
}

// ---------------------------------------------------------------------------------------------
// Text files
// ---------------------------------------------------------------------------------------------

namespace {

// `hostPath` names the host file when it is known already; "" looks dosName up.
void OpenText(TextFile& t, std::string_view dosName, const std::string& hostPath, OpenMode mode,
              size_t bufferSize, int* error) {
    if (error) *error = 0;
    int err = 0;
    if (hostPath.empty()) OpenHostFile(t.file, dosName, mode, &err);
    else OpenHostPath(t.file, dosName, hostPath, mode, &err);
    if (err && !error) ClaimHandedOverFailure();   // the run ends over it after all
    if (err) return Fail(err, error);
    t.forWriting = mode == OpenMode::Create;
    t.atCtrlZ = false;
    t.buffer.assign(std::max<size_t>(bufferSize, 1), 0);
    t.pos = t.filled = 0;
    openTextFiles.push_back(&t);
}

}  // namespace

void CreateText(TextFile& t, std::string_view dosName, size_t bufferSize, int* error) {
    OpenText(t, dosName, "", OpenMode::Create, bufferSize, error);
}

void OpenTextForReading(TextFile& t, std::string_view dosName, size_t bufferSize, int* error) {
    OpenText(t, dosName, "", OpenMode::Read, bufferSize, error);
}

void OpenTextAtHostPath(TextFile& t, std::string_view dosName, const std::string& hostPath,
                        size_t bufferSize, int* error) {
    OpenText(t, dosName, hostPath, OpenMode::Read, bufferSize, error);
}

bool TextIsOpen(const TextFile& t) { return t.file.fd >= 0; }

bool TextAtEnd(TextFile& t, int* error) {
    if (error) *error = 0;
    if (!TextIsOpen(t) || t.forWriting) {
        Fail(ErrNotOpenForReading, error);
        return true;
    }
    if (t.atCtrlZ) return true;
    if (!FillText(t, error)) return true;
    if (t.buffer[t.pos] == 0x1A) t.atCtrlZ = true;
    return t.atCtrlZ;
}

void ReadTextLine(TextFile& t, std::string& line, size_t capacity, int* error) {
    if (error) *error = 0;
    line.clear();
    if (!TextIsOpen(t) || t.forWriting) {
        Fail(ErrNotOpenForReading, error);
        return;
    }
    while (!t.atCtrlZ && FillText(t, error)) {
        const uint8_t* begin = t.buffer.data() + t.pos;
        const uint8_t* end = t.buffer.data() + t.filled;
        // The line ends at the first CR, or earlier at a Ctrl-Z.
        const uint8_t* stop = static_cast<const uint8_t*>(std::memchr(begin, '\r', static_cast<size_t>(end - begin)));
        if (!stop) stop = end;
        if (const void* z = std::memchr(begin, 0x1A, static_cast<size_t>(stop - begin))) stop = static_cast<const uint8_t*>(z);
        size_t room = capacity > line.size() ? capacity - line.size() : 0;
        line.append(reinterpret_cast<const char*>(begin), std::min<size_t>(room, stop - begin));
        t.pos += static_cast<size_t>(stop - begin);
        if (stop == end) continue;
        if (*stop == 0x1A) {
            t.atCtrlZ = true;
            break;
        }
        ++t.pos;   // the CR, and an LF right after it belongs to the line end
        if (FillText(t, error) && t.buffer[t.pos] == '\n') ++t.pos;
        break;
    }
}

std::string ReadTextLine(TextFile& t, size_t capacity, int* error) {
    std::string line;
    ReadTextLine(t, line, capacity, error);
    return line;
}

void WriteText(TextFile& t, std::string_view bytes) {
    if (!TextIsOpen(t) || !t.forWriting) RunError(ErrNotOpenForWriting);
    while (!bytes.empty()) {
        size_t room = t.buffer.size() - t.filled;
        size_t n = std::min(room, bytes.size());
        std::memcpy(t.buffer.data() + t.filled, bytes.data(), n);
        t.filled += n;
        bytes.remove_prefix(n);
        int code = 0;
        if (t.filled == t.buffer.size() && !FlushText(t, code)) RunError(code);
    }
}

void WriteTextLine(TextFile& t, std::string_view bytes) {
    WriteText(t, bytes);
    WriteText(t, "\r\n");
}

void CloseText(TextFile& t, int* error) {
    if (error) *error = 0;
    if (!TextIsOpen(t)) return Fail(ErrNotOpenForReading, error);
    Unregister(openTextFiles, &t);
    int code = 0;
    const bool flushed = FlushText(t, code);
    const int err = CloseRegistered(t.file);
    if (!flushed) return Fail(code, error);
    if (err) Fail(err, error);
}

void CloseTextKeepingHold(TextFile& t, int* error) {
    if (error) *error = 0;
    if (!TextIsOpen(t)) return Fail(ErrNotOpenForReading, error);
    const int held = HoldingDescriptor(t.file.fd);
    if (held < 0) {
        NoteFileFailure("close", t.file.name, t.file.hostPath, errno);
        return Fail(DosErrorFromErrno(errno), error);
    }
    heldFiles.push_back({t.file.hostPath, held});
    CloseText(t, error);
}

void LetGoOfFile(const std::string& hostPath) {
    std::erase_if(heldFiles, [&](const HeldFile& h) {
        if (h.hostPath == hostPath) ::close(h.fd);   // closed already once: nothing is left to write
        return h.hostPath == hostPath;
    });
}

void CloseAllOpenFiles() {
    std::vector<TextFile*> texts;
    texts.swap(openTextFiles);
    for (TextFile* t : texts) {
        int ignored = 0;
        FlushText(*t, ignored);   // nothing already written is lost; a failure cannot be told
        Unregister(openHostFiles, &t->file);
        ::close(t->file.fd);
        t->file.fd = -1;
    }
    std::vector<HostFile*> hosts;
    hosts.swap(openHostFiles);
    for (HostFile* f : hosts) {
        ::close(f->fd);
        f->fd = -1;
    }
    for (const HeldFile& h : heldFiles) ::close(h.fd);
    heldFiles.clear();
}
