// sound.cpp - delays and tones, through the active console.
#include "screen/screen.h"

#include <algorithm>

void DelayMs(int ms) { ActiveConsole().DelayMs(std::max(ms, 0)); }

// The PC's timer cannot make a tone below about 19 Hz.
void SoundOn(int hertz) {
    if (hertz >= 19) ActiveConsole().SoundOn(hertz);
}

void SoundOff() { ActiveConsole().SoundOff(); }

void Beep() { ActiveConsole().Bell(); }
