// posix_pipe_terminal.h - a curses terminal whose keyboard is a pipe and whose screen is /dev/null,
// for the terminal input's tests: raw terminal bytes go in, the PC codes the programs would
// get come out, decoded by ncurses itself under the TERM given.
#pragma once

#include "platform/posix_terminal.h"

#include <gtest/gtest.h>

#include <curses.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <vector>

class PipeTerminal {
public:
    explicit PipeTerminal(const char* term = "xterm-256color") {
        int fds[2];
        if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
        writeEnd = fds[1];
        in = fdopen(fds[0], "r");
        out = std::fopen("/dev/null", "w");
        screen = newterm(term, out, in);
        if (!screen) throw std::runtime_error(std::string("no terminfo entry for ") + term);
        set_term(screen);
        input.Start();
    }
    ~PipeTerminal() {
        endwin();
        delscreen(screen);
        std::fclose(in);
        std::fclose(out);
        close(writeEnd);
    }
    PipeTerminal(const PipeTerminal&) = delete;
    PipeTerminal& operator=(const PipeTerminal&) = delete;

    void Send(std::string_view bytes) {
        ASSERT_EQ(write(writeEnd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Everything the reader makes of what was sent, until the pipe stays quiet for quietMs.
    std::vector<uint16_t> Keys(int quietMs = 30) {
        std::deque<uint16_t> keys;
        while (input.Read(quietMs, keys) != TerminalInput::Event::Nothing) {
        }
        return {keys.begin(), keys.end()};
    }
    std::vector<uint16_t> KeysOf(std::string_view bytes) {
        Send(bytes);
        return Keys();
    }
    // The parts are written gapMs apart while the reader is already reading, so that each
    // arrives in a read of its own.
    std::vector<uint16_t> KeysOfParts(const std::vector<std::string>& parts, int gapMs) {
        std::thread writer([&] {
            for (size_t i = 0; i < parts.size(); ++i) {
                if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
                Send(parts[i]);
            }
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::vector<uint16_t> keys = Keys(gapMs + 150);
        writer.join();
        return keys;
    }
    TerminalInput input;

private:
    FILE* in = nullptr;
    FILE* out = nullptr;
    int writeEnd = -1;
    SCREEN* screen = nullptr;
};
