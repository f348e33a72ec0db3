// The system's print queues on Linux: CUPS, through libcups, so that CUPS's own words come
// back when it refuses a print.
//
// libcups calls do not return for a signal, and against a server that accepts a connection and
// never answers one can take minutes. So every libcups call runs on one worker thread, which
// never sees the terminating signals; the main thread waits for its answer where a signal still
// ends the program, presenting the screen, and gives up after 30 seconds. A worker still busy
// with a question given up on takes the next one after it.
#include "platform/platform.h"
#include "platform/print_job.h"
#include "platform/posix_signals.h"

#include <cups/cups.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

constexpr int AnswerWaitMs = 30000;
constexpr int AnswerPollMs = 50;
constexpr const char* StoppedState = "5";   // printer-state: stopped

// One question for the worker and, once it has one, its answer.
struct Question {
    std::function<std::string()> ask;
    std::string answer;
    bool answered = false;
};

// The worker and what the main thread shares with it. Made once and never destroyed: the
// worker may still be inside libcups when the program ends.
struct Worker {
    std::mutex lock;
    std::condition_variable asked;
    std::deque<std::shared_ptr<Question>> questions;
    std::string server;   // where libcups goes, as the worker found it
    int wake[2] = {-1, -1};   // written by the worker after each answer
};

void Serve(Worker* w) {
    {
        const std::string server = cupsServer();
        std::lock_guard hold(w->lock);
        w->server = server;
    }
    for (;;) {
        std::shared_ptr<Question> q;
        {
            std::unique_lock hold(w->lock);
            w->asked.wait(hold, [w] { return !w->questions.empty(); });
            q = w->questions.front();
            w->questions.pop_front();
        }
        std::string answer = q->ask();
        {
            std::lock_guard hold(w->lock);
            q->answer = std::move(answer);
            q->answered = true;
        }
        const char byte = 1;
        while (write(w->wake[1], &byte, 1) < 0 && errno == EINTR) {}
    }
}

// Started with the terminating signals blocked, which the thread keeps: they always reach the
// main thread, whose waits they end.
Worker& TheWorker() {
    static Worker* worker = [] {
        auto* w = new Worker;
        if (pipe2(w->wake, O_CLOEXEC | O_NONBLOCK) != 0) w->wake[0] = w->wake[1] = -1;
        sigset_t all, previous;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &previous);
        std::thread(Serve, w).detach();
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        return w;
    }();
    return *worker;
}

std::string ServerName(Worker& w) {
    std::lock_guard hold(w.lock);
    if (!w.server.empty()) return w.server;
    const char* named = std::getenv("CUPS_SERVER");
    return named && *named ? named : "localhost";
}

// Asks the worker and waits for the answer, at most 30 seconds.
std::string Ask(std::function<std::string()> ask) {
    Worker& w = TheWorker();
    auto q = std::make_shared<Question>();
    q->ask = std::move(ask);
    {
        std::lock_guard hold(w.lock);
        w.questions.push_back(q);
    }
    w.asked.notify_one();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(AnswerWaitMs);
    for (;;) {
        {
            std::lock_guard hold(w.lock);
            if (q->answered) return q->answer;
        }
        if (std::chrono::steady_clock::now() >= giveUp) break;
        WaitForDescriptor(w.wake[0], POLLIN, AnswerPollMs);
        char drained[64];
        while (read(w.wake[0], drained, sizeof drained) > 0) {}
        PresentWhileWorking();
    }
    return "the print service at " + ServerName(w) + " did not answer";
}

// --- on the worker thread ---

std::string Unreachable() { return std::string("cannot reach the print service at ") + cupsServer(); }

bool ServiceUnreachable() {
    const ipp_status_t status = cupsLastError();
    return status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || status == IPP_STATUS_ERROR_INTERNAL;
}

// A look-up that found nothing says "not found" also when no server is there: a connection
// of its own tells the two apart.
bool ServiceAnswersConnections() {
    constexpr int ConnectMs = 30000;
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, ConnectMs, nullptr);
    if (http) httpClose(http);
    return http != nullptr;
}

// The destination, or nullptr with why not in `refusal`.
cups_dest_t* LookUp(const std::string& name, std::string& refusal) {
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.empty() ? nullptr : name.c_str(), nullptr);
    if (dest) return dest;
    if (ServiceUnreachable() || !ServiceAnswersConnections()) refusal = Unreachable();
    else if (name.empty()) refusal = "no default printer is set (TAVRILON_LPT1=printer:NAME names one)";
    else if (cupsLastError() == IPP_STATUS_OK || !*cupsLastErrorString()) refusal = "The printer or class does not exist.";
    else refusal = cupsLastErrorString();
    return nullptr;
}

// Why the destination takes no jobs, or "".
std::string Refusal(const cups_dest_t* dest) {
    const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
    const std::string name = dest->name;
    // In the words the scheduler itself gives when such a queue is sent a job.
    if (accepting && std::string(accepting) == "false") return "Destination \"" + name + "\" is not accepting jobs.";
    if (state && std::string(state) == StoppedState)
        return "printer " + name + " is stopped";
    return "";
}

std::string CheckWithCups(const std::string& name) {
    std::string refusal;
    cups_dest_t* dest = LookUp(name, refusal);
    if (!dest) return refusal;
    refusal = Refusal(dest);
    cupsFreeDests(1, dest);
    return refusal;
}

std::string LastError() {
    if (ServiceUnreachable()) return Unreachable();
    return cupsLastErrorString();
}

std::string SubmitToCups(const std::string& name, const std::string& title, int cpi, const std::string& text) {
    std::string refusal;
    cups_dest_t* dest = LookUp(name, refusal);
    if (!dest) return refusal;
    const std::string queue = dest->name;
    cupsFreeDests(1, dest);
    cups_option_t* options = nullptr;
    int count = 0;
    count = cupsAddOption("lpi", std::to_string(PrintLinesPerInch).c_str(), count, &options);
    count = cupsAddOption("cpi", std::to_string(cpi).c_str(), count, &options);
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, queue.c_str(), title.c_str(), count, options);
    cupsFreeOptions(count, options);
    if (job == 0) return LastError();
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue.c_str(), job, title.c_str(), CUPS_FORMAT_TEXT, 1) != HTTP_STATUS_CONTINUE) {
        const std::string why = LastError();
        cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.c_str(), job, 0);
        return why;
    }
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, text.data(), text.size()) != HTTP_STATUS_CONTINUE) {
        cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.c_str());
        return LastError();
    }
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.c_str()) > IPP_STATUS_OK_EVENTS_COMPLETE) return LastError();
    return "";
}

class CupsService final : public PrintService {
public:
    std::string CheckDestination(const std::string& name) override {
        return Ask([name] { return CheckWithCups(name); });
    }
    std::string SubmitJob(const std::string& name, const PrintJob& job) override {
        return Ask([name, title = job.title, cpi = job.charactersPerInch, text = PlainTextOf(job)] {
            return SubmitToCups(name, title, cpi, text);
        });
    }
};

}  // namespace

PrintService& SystemPrintService() {
    static CupsService service;
    return service;
}
