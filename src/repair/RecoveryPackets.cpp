#include "repair/RecoveryPackets.h"

#include <algorithm>
#include <cstring>

#include "common/Par2Packets.h"

namespace tess::repair {

RecoveryPackets ReadRecoveryPackets(const std::vector<PacketFile>& files, const BlockDigests& digests,
                                    const std::function<bool(std::uint64_t)>& progress)
{
    RecoveryPackets result;
    par2::Packets packets(
        [&digests](std::string_view bytes) -> std::optional<par2::Digest> {
            return digests.md5(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        },
        par2::Bodies::All);
    std::uint64_t before = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const PacketFile& file = files[i];
        const par2::ReadAt readAt = [&file](std::uint64_t offset, void* into, std::uint32_t count) {
            return file.read(offset, static_cast<std::uint8_t*>(into), count);
        };
        const par2::Progress read = [&](std::uint64_t bytes) { return !progress || progress(before + bytes); };
        switch (packets.Read(file.size, readAt, static_cast<int>(i), true, read)) {
        case par2::ReadEnd::Done:
            break;
        case par2::ReadEnd::ReadFailed:
            result.status = PacketsStatus::ReadFailed;
            return result;
        case par2::ReadEnd::Stopped:
            result.status = PacketsStatus::Stopped;
            return result;
        }
        before += file.size;
    }
    result.damagedPackets = packets.DamagedPackets();
    const std::optional<par2::MainPacket>& main = packets.Main();
    if (!main) {
        result.status = PacketsStatus::NoMainPacket;
        return result;
    }
    result.setId = main->setId;
    result.layout.sliceSize = main->sliceSize;
    if (main->sliceSize > kMaxSliceSize || main->recoverable == 0) {
        result.status = PacketsStatus::Incomplete;
        result.problem = "the main packet is not one of a set that can be rebuilt";
        return result;
    }
    for (std::size_t f = 0; f < main->recoverable; ++f) {
        const par2::Digest& id = main->fileIds[f];
        const par2::DescribedFile* description = packets.Described(id);
        const std::vector<par2::SliceChecksum>* checksums = packets.Checksums(id);
        if (!description || !checksums) {
            result.status = PacketsStatus::Incomplete;
            result.problem =
                "the file " + par2::Hex(id) + " has no " + (!description ? "description" : "slice checksums");
            return result;
        }
        SetFile file;
        file.id = id;
        file.name = description->name;
        file.length = description->length;
        file.hash = description->hash;
        for (const par2::SliceChecksum& slice : *checksums)
            file.slices.push_back(SliceChecksum{slice.md5, slice.crc32});
        result.layout.files.push_back(std::move(file));
    }
    if (const std::optional<std::string> problem = LayoutProblem(result.layout)) {
        result.status = PacketsStatus::Incomplete;
        result.problem = *problem;
        return result;
    }
    for (const par2::RecoverySlice& slice : packets.RecoverySlices()) {
        if (slice.length == result.layout.sliceSize)
            result.blocks.push_back(
                RecoveryBlock{slice.exponent, files[static_cast<std::size_t>(slice.file)].read, slice.offset});
    }
    return result;
}

} // namespace tess::repair
