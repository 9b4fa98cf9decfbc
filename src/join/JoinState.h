// The state of a join: prepared by "Save As", consumed tick by tick by
// JoinTimerProc. Only the GUI thread touches it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace tess {

class TForm2;

// Bytes asked of each read of the join.
inline constexpr std::int32_t kLargeChunk = 10'000'000;
inline constexpr std::int32_t kSmallChunk = 65'535;

struct JoinState {
    int InputHandle = -1;
    int OutputHandle = -1;
    // 0: no input is open and the next tick opens one; 1: an input was just
    // opened; otherwise the count that the last read returned.
    std::uint32_t LastRead = 0;
    double TotalBytes = 0;
    double DoneBytes = 0;
    std::unique_ptr<char[]> ChunkBuffer; // kLargeChunk bytes during a join
    std::int32_t ChunkSize = 0;
    std::int32_t FileCounter = 0;
    // Index into the list text of the first character of the next name.
    std::int32_t ListCursor = 0;
    std::int32_t NameLength = 0;
    // Formatting buffer of the progress, time and end texts.
    std::string TextBuffer;
    // Time of day, as a day fraction, at which the join started.
    double StartTime = 0;
    int JoinCancelled = 0;
    int TimerArmed = 0;
    TForm2* ActiveProgressForm = nullptr;
};

} // namespace tess
