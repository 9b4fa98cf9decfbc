// Joins onto and from a slow device (a FUSE file system that moves a fixed
// number of bytes a second, with no page cache in between), timing how long
// the windows go without answering and how soon Cancel asks its question.
#pragma once

#include <cstdint>
#include <string>

namespace tess {
class TForm1;
}

namespace tess::bench {

class BenchPlatform;

struct SlowDeviceOptions {
    std::uint64_t joinBytes = 200'000'000;
    std::uint64_t bytesPerSecond = 10'000'000;
};

// Prints slow_out_... and slow_in_... figures, each name after `prefix`; a
// line saying why where no FUSE file system can be mounted.
void SlowDevices(TForm1& form, BenchPlatform& platform, const SlowDeviceOptions& options, const std::string& dir,
                 const std::string& prefix);

} // namespace tess::bench
