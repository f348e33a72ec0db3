// viewer_bench.h - what the viewer benchmarks share: a file of 64000 lines in a temporary
// current directory, and the viewer set up on it with the default 8 MiB store budget.
#pragma once

#include "scripted/scripted_console.h"
#include "viewer/viewer.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;
inline double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

class LoadedViewer {
public:
    // Line n (from 1) of the file is lineOf(n); with keepLines, `lines` holds them all for a
    // baseline (and counts in the process's resident memory).
    LoadedViewer(const std::function<std::string(int)>& lineOf, bool keepLines) {
        namespace fs = std::filesystem;
        char pattern[] = "/tmp/tavrilon-bench-XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        dir = pattern;
        previous = fs::current_path();
        fs::current_path(dir);
        std::ofstream out("R.TXT", std::ios::binary);
        for (int n = 1; n <= MaxLines; ++n) {
            const std::string line = lineOf(n);
            out << line << "\r\n";
            if (keepLines) lines.push_back(line);
        }
        out.close();
        ResetViewer();
        ResetScreen();
        ViewerState.fileName = "R.TXT";
        SetUpViewer();
    }
    ~LoadedViewer() {
        CloseViewer();
        ResetViewer();
        std::error_code ignored;
        std::filesystem::current_path(previous, ignored);
        std::filesystem::remove_all(dir, ignored);
    }
    LoadedViewer(const LoadedViewer&) = delete;
    LoadedViewer& operator=(const LoadedViewer&) = delete;

    ScriptedConsole console;
    std::vector<std::string> lines;

private:
    std::filesystem::path dir, previous;
};

}  // namespace bench
