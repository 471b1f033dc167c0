#pragma once
// The fuzzer's check that the service writes only memory it was given. Every
// write the service makes (Writer::Service: its functions and the platform
// services they call) outside the places always open to it is kept, and at
// the end of the client's call each kept byte must be explained:
//   - the screen windows (A0000h-BFFFFh), the BIOS data and DOS areas
//     (0400h-0FFFh), ROM (writes there are ignored), the client's own area;
//   - a vector whose entry before or after the call leads into the service's
//     own memory (the vectors it hooks and puts back);
//   - the DOS memory chain: an arena header, or an allocated block other than
//     the system font's, before or after the call (the service's image and
//     buffers, the blocks of the child programs it starts);
//   - memory a child program the call ran was given (its environment and block);
//   - a segment the client handed over: the 64 KiB from any register value
//     of the calls the input has made so far (the service keeps pointers the
//     client gave, as the save buffer), or from a far pointer with a segment
//     other than 0 in the client's blocks (the pointers inside its
//     structures); a segment from FFFF:0010h on runs on at 0:0;
//   - anything, in a call made while a save buffer is registered: the buffer
//     is as large as the images it serves need, whatever their size, and
//     nothing checks it (the planes of an image lie a whole plane apart).
// Anything else is a finding that names the function and the address.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/DosMemory.h"
#include "platform/Machine.h"

namespace velmor::fuzz {

class WriteCheck : public WriteObserver {
public:
    struct Range {
        std::uint32_t begin, end;
    };

    WriteCheck(Machine& machine, std::uint16_t areaSegment, std::uint16_t areaParagraphs,
               std::uint16_t fontSegment);
    ~WriteCheck() override;

    void Wrote(std::uint32_t linear, std::size_t count, Writer writer) override;

    // A new input: the client's blocks, whose far pointers the service may
    // follow; no segment is given yet.
    void SetBlocks(std::vector<Range> blocks) {
        blocks_ = std::move(blocks);
        segments_.clear();
    }
    // A client call begins (the outermost one clears what the last kept).
    void BeginCall(const Registers& regs, bool outermost);
    void GiveChild(std::uint32_t begin, std::uint32_t end) { children_.push_back({begin, end}); }
    // Whether a save buffer was registered before or after the call.
    void SawSaveBuffer() { saveBuffer_ = true; }
    // At the end of the outermost call: the first write nothing explains, or none.
    std::optional<std::string> Explain(std::uint8_t function);

private:
    bool Explained(std::uint32_t linear) const;
    bool AllocatedNow(std::uint32_t paragraph);
    bool InServiceMemory(FarPtr vector) const;
    bool InGivenSegment(std::uint32_t linear) const;

    Machine& machine_;
    std::uint16_t fontSegment_;
    std::vector<bool> open_;  // by paragraph: always open to the service
    std::vector<Range> kept_;
    std::vector<Range> children_;
    std::vector<std::uint16_t> segments_;  // register values of the input's calls
    std::vector<DosMemory::Block> chainBefore_, chainAfter_, chainNow_;
    bool chainStale_ = true;
    std::vector<FarPtr> vectorsBefore_;
    std::uint16_t servicePsp_ = 0;
    std::vector<Range> blocks_;
    std::vector<std::uint16_t> pointerSegments_;  // of the far pointers in the blocks
    bool pointersRead_ = false;
    bool saveBuffer_ = false;
};

}  // namespace velmor::fuzz
