// cups_scheduler.h - a CUPS scheduler of the test's own: cupsd in the foreground with a
// configuration in a temporary folder, listening on a Unix socket there and nowhere else,
// keeping every job's document (PreserveJobFiles) and letting queues print into files
// (FileDevice). Clients reach it through CUPS_SERVER=Socket(). cupsd runs as root with User lp,
// so it is only started when the tests run as root; Available() says why not otherwise. It is
// stopped by its pid when the test ends. Every wait for it is bounded.
#pragma once

#include "tests/support/support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <grp.h>
#include <pwd.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

class CupsScheduler {
public:
    static constexpr const char* Cupsd = "/usr/sbin/cupsd";
    static constexpr const char* PdfPpd = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";

    CupsScheduler() {
        if (geteuid() != 0) {
            whyNot = "a CUPS scheduler runs as root only (User lp); run the tests as root";
            return;
        }
        if (access(Cupsd, X_OK) != 0 || access(PdfPpd, R_OK) != 0) {
            whyNot = "cups-daemon or cups-filters is not installed (tools/install-deps.sh test)";
            return;
        }
        const passwd* lp = getpwnam("lp");
        if (!lp) {
            whyNot = "there is no user lp";
            return;
        }
        // Filters and backends run as lp: they read the spool's documents and write the queues' files.
        chmod(folder.Path().c_str(), 0755);
        for (const char* sub : {"root", "spool", "tmp", "cache", "state", "log", "out"}) MakeDirs(Path(sub));
        chown(Path("tmp").c_str(), lp->pw_uid, lp->pw_gid);
        chown(Path("out").c_str(), lp->pw_uid, lp->pw_gid);
        Write("cupsd.conf", "Listen " + Socket() + "\nPreserveJobFiles Yes\nPreserveJobHistory Yes\n"
                            "LogLevel info\nWebInterface No\nBrowsing No\nDefaultAuthType None\n"
                            "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                            "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
        Write("cups-files.conf", "FileDevice Yes\nUser lp\nGroup lp\nServerRoot " + Path("root") +
                                     "\nRequestRoot " + Path("spool") + "\nTempDir " + Path("tmp") +
                                     "\nCacheDir " + Path("cache") + "\nStateDir " + Path("state") +
                                     "\nErrorLog " + Path("log/error_log") + "\nAccessLog " + Path("log/access_log") +
                                     "\nPageLog " + Path("log/page_log") + "\nPrintcap " + Path("printcap") +
                                     "\nSandboxing Relaxed\n");
        const std::string conf = Path("cupsd.conf"), files = Path("cups-files.conf");
        const char* argv[] = {Cupsd, "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr};
        if (posix_spawn(&pid, Cupsd, nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
            pid = -1;
            whyNot = "cupsd could not be started";
            return;
        }
        if (!WaitFor([&] { return Answers(); }, 15000)) whyNot = "cupsd did not start listening";
    }

    ~CupsScheduler() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        int status;
        if (!WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 10000)) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
    }
    CupsScheduler(const CupsScheduler&) = delete;
    CupsScheduler& operator=(const CupsScheduler&) = delete;

    bool Available() const { return whyNot.empty(); }
    const std::string& WhyNot() const { return whyNot; }
    std::string Path(const std::string& name) const { return folder.Path() + "/" + name; }
    std::string Socket() const { return Path("cups.sock"); }

    // A CUPS client command against this scheduler; true when it succeeded.
    bool Run(const std::string& command) const {
        return std::system(("CUPS_SERVER='" + Socket() + "' " + command + " >/dev/null 2>&1").c_str()) == 0;
    }
    // A queue that prints PDF into out/NAME.pdf, enabled and accepting jobs.
    bool AddQueue(const std::string& name) const {
        return Run("lpadmin -p " + name + " -E -v file://" + OutputOf(name) + " -P " + PdfPpd);
    }
    std::string OutputOf(const std::string& queue) const { return Path("out/" + queue + ".pdf"); }

    // The kept document of job `id` (its first file), once the job has completed; "" when it
    // does not within `timeoutMs`.
    std::string CompletedDocument(int id, int timeoutMs = 30000) const {
        char name[32];
        std::snprintf(name, sizeof name, "spool/d%05d-001", id);
        const std::string document = Path(name);
        if (!WaitFor([&] { return Completed(id); }, timeoutMs)) return "";
        return HostFileExists(document) ? ReadFileBytes(document) : "";
    }
    // How many jobs the scheduler has taken so far, whatever became of them.
    int JobCount() const {
        const std::string list = CommandOutput("CUPS_SERVER='" + Socket() + "' lpstat -W all -o 2>/dev/null");
        return static_cast<int>(std::count(list.begin(), list.end(), '\n'));
    }
    // The pages of a PDF, by pdfinfo; -1 when it cannot tell.
    static int PdfPages(const std::string& pdf) {
        const std::string text = CommandOutput("pdfinfo '" + pdf + "' 2>/dev/null");
        const size_t at = text.find("Pages:");
        return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + 6);
    }

    template <class Condition>
    static bool WaitFor(Condition condition, int timeoutMs) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= giveUp) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }

private:
    static std::string CommandOutput(const std::string& command) {
        std::string out;
        if (FILE* p = popen(command.c_str(), "r")) {
            char buffer[4096];
            size_t n;
            while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
            pclose(p);
        }
        return out;
    }
    bool Completed(int id) const {
        const std::string list = CommandOutput("CUPS_SERVER='" + Socket() + "' lpstat -W completed -o 2>/dev/null");
        return list.find("-" + std::to_string(id) + " ") != std::string::npos;
    }
    bool Answers() const {
        const int s = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", Socket().c_str());
        const bool connected = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        close(s);
        return connected;
    }
    void Write(const std::string& name, const std::string& text) const { WriteFileBytes(Path(name), text); }

    TempFolder folder{"tavrilon-cups"};
    pid_t pid = -1;
    std::string whyNot;
};
