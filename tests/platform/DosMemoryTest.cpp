/*
 * Exercises the paragraph allocator behind DOS functions 48h, 49h and 4Ah, and the chain of block
 * headers it keeps in emulated memory. The fixture gives each test a fresh machine and wraps the
 * three calls, which take and return registers. The tests compare those registers with the arena's
 * own list of blocks, or write into a header to see how damage is reported. A block's segment
 * names its first usable paragraph, and its header sits one paragraph below.
 */
#include <gtest/gtest.h>

#include "platform/DosCalls.h"
#include "platform/DosMemory.h"

namespace velmor {
namespace {

using test::Dos21;

// The destructor writes through the reference, so the bool has to outlive the object. A test can
// then see when the last shared_ptr to a resident object has gone.
struct Flag : Resident {
    explicit Flag(bool& destroyed) : destroyed_(destroyed) {}
    ~Flag() override { destroyed_ = true; }
    bool& destroyed_;
};

class DosMemoryTest : public ::testing::Test {
protected:
    // On success AX holds the new block's segment. On failure carry is set, AX holds the error and
    // BX the largest size available, so check carry before using AX as a segment.
    Registers Allocate(std::uint16_t paragraphs) {
        Registers regs;
        regs.bx = paragraphs;
        return Dos21(machine, 0x4800, regs);
    }
    Registers Release(std::uint16_t segment) {
        Registers regs;
        regs.es = segment;
        return Dos21(machine, 0x4900, regs);
    }
    Registers Resize(std::uint16_t segment, std::uint16_t paragraphs) {
        Registers regs;
        regs.es = segment;
        regs.bx = paragraphs;
        return Dos21(machine, 0x4A00, regs);
    }
    // Works from the arena's list rather than a DOS call, so it can confirm what function 48h
    // reports. Gives 0 when no block is free.
    std::uint16_t LargestFree() {
        std::uint16_t largest = 0;
        for (const auto& block : machine.dos().arena().Blocks()) {
            if (block.owner == DosMemory::FreeOwner)
                largest = std::max(largest, block.sizeParagraphs);
        }
        return largest;
    }

    Machine machine;
};

TEST_F(DosMemoryTest, BootChainRunsFromTheFirstBlockToTheTopOfMemory) {
    auto blocks = machine.dos().arena().Blocks();
    ASSERT_EQ(blocks.size(), 3u);  // the shell's environment, the shell, free memory
    EXPECT_EQ(blocks.front().segment, DosMemory::FirstMcbSegment + 1);
    EXPECT_EQ(machine.memory().Read8(FarPtr{0, DosMemory::FirstMcbSegment}), 'M');
    const auto& last = blocks.back();
    EXPECT_EQ(last.owner, DosMemory::FreeOwner);
    // The last block's end, its segment plus its size, is exactly the top, so no paragraph is
    // lost. Its header carries 'Z' to end the chain, where the first carries 'M' for more to
    // follow.
    EXPECT_EQ(last.segment + last.sizeParagraphs, DosMemory::TopSegment);
    EXPECT_EQ(machine.memory().Read8(FarPtr{0, static_cast<std::uint16_t>(last.segment - 1)}), 'Z');
    EXPECT_EQ(blocks[1].segment, machine.dos().RootPsp());
}

TEST_F(DosMemoryTest, AllocateReleaseAndReuseFirstFit) {
    Registers a = Allocate(0x100);
    Registers b = Allocate(0x200);
    ASSERT_FALSE(a.Carry());
    ASSERT_FALSE(b.Carry());
    EXPECT_EQ(b.ax, a.ax + 0x100 + 1);  // the next block follows a's MCB
    EXPECT_EQ(machine.dos().arena().FindAllocated(a.ax)->owner, machine.dos().RootPsp());

    EXPECT_FALSE(Release(a.ax).Carry());
    // First fit takes the lowest hole that is large enough, here the 0x100 paragraphs a left. The
    // rest, less one paragraph for a new header, stays free between this block and b.
    Registers reuse = Allocate(0x80);
    ASSERT_FALSE(reuse.Carry());
    EXPECT_EQ(reuse.ax, a.ax);

    // Released neighbours merge: the whole stretch is one block again.
    EXPECT_FALSE(Release(reuse.ax).Carry());
    EXPECT_FALSE(Release(b.ax).Carry());
    EXPECT_EQ(machine.dos().arena().Blocks().size(), 3u);
}

TEST_F(DosMemoryTest, ReleaseOfWhatIsNoAllocatedBlockFailsWithNine) {
    Registers a = Allocate(0x10);
    // In turn: a segment inside the block, the block's own header, the bottom of memory, and video
    // memory. None is the start of an allocated block.
    for (std::uint16_t segment : {std::uint16_t(a.ax + 1), std::uint16_t(a.ax - 1),
                                  std::uint16_t(0x0000), std::uint16_t(0xB800)}) {
        Registers r = Release(segment);
        EXPECT_TRUE(r.Carry()) << std::hex << segment;
        EXPECT_EQ(r.ax, DosError::BadBlock) << std::hex << segment;
    }
    EXPECT_FALSE(Release(a.ax).Carry());
    Registers twice = Release(a.ax);
    EXPECT_TRUE(twice.Carry());
    EXPECT_EQ(twice.ax, DosError::BadBlock);
}

TEST_F(DosMemoryTest, FailedAllocationReportsTheLargestBlock) {
    // Taken before the request, since a failed allocation must leave the arena alone. 0xFFFF
    // paragraphs come to almost 1 MiB, more than can be free.
    const std::uint16_t largest = LargestFree();
    Registers r = Allocate(0xFFFF);
    EXPECT_TRUE(r.Carry());
    EXPECT_EQ(r.ax, DosError::NoMemory);
    EXPECT_EQ(r.bx, largest);

    // Asking for exactly the reported size must succeed and use up that block, header included.
    // Nothing is free afterwards, so the next failure reports 0.
    Registers all = Allocate(r.bx);
    ASSERT_FALSE(all.Carry());
    Registers none = Allocate(1);
    EXPECT_TRUE(none.Carry());
    EXPECT_EQ(none.ax, DosError::NoMemory);
    EXPECT_EQ(none.bx, 0);
}

TEST_F(DosMemoryTest, ResizeShrinksAndGrowsIntoTheFreeBlockAfter) {
    Registers a = Allocate(0x100);
    Registers b = Allocate(0x100);
    // Cutting 0x100 to 0x40 frees 0xC0 paragraphs, one of which becomes the header of a free block
    // of 0xBF. Growing back takes in both: 0x40 + 1 + 0xBF = 0x100.
    EXPECT_FALSE(Resize(a.ax, 0x40).Carry());
    EXPECT_EQ(machine.dos().arena().FindAllocated(a.ax)->sizeParagraphs, 0x40);
    EXPECT_FALSE(Resize(a.ax, 0x100).Carry());  // the freed tail is still there

    Registers tooBig = Resize(a.ax, 0x101);
    EXPECT_TRUE(tooBig.Carry());
    EXPECT_EQ(tooBig.ax, DosError::NoMemory);
    EXPECT_EQ(tooBig.bx, 0x100);  // b follows directly

    EXPECT_FALSE(Release(b.ax).Carry());
    // With b released, its header and its 0x100 paragraphs are open to a, which could reach 0x100
    // + 1 + 0x100 = 0x201. A request for 0x180 therefore fits without moving the block.
    EXPECT_FALSE(Resize(a.ax, 0x180).Carry());
    EXPECT_EQ(machine.dos().arena().FindAllocated(a.ax)->sizeParagraphs, 0x180);
    EXPECT_EQ(Resize(a.ax + 1, 0x10).ax, DosError::BadBlock);
}

TEST_F(DosMemoryTest, ReleasingABlockEndsItsResidentObjectAndItsTraps) {
    Registers a = Allocate(0x20);
    Registers after = Allocate(0x20);
    const std::uint16_t segment = a.ax;
    bool destroyed = false;
    machine.KeepResident(segment, std::make_shared<Flag>(destroyed));
    // Offset 0x1F0 is in paragraph 0x1F, the last of the 0x20 in the block, while the other trap
    // sits on the first byte of the next block. Together they pin down the upper edge of the range
    // that is cleared.
    FarPtr inside{0x01F0, segment};
    FarPtr outside{0x0000, after.ax};
    machine.SetTrap(inside, [](Registers&) {});
    machine.SetTrap(outside, [](Registers&) {});

    EXPECT_FALSE(Release(segment).Carry());
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(machine.FindResident(segment), nullptr);
    EXPECT_FALSE(machine.HasTrap(inside));
    EXPECT_TRUE(machine.HasTrap(outside));
}

TEST_F(DosMemoryTest, ShrinkingDropsTheTrapsInTheCutPart) {
    Registers a = Allocate(0x40);
    // A block of 0x10 paragraphs ends at offset 0x100, so 0x00F0 stays inside it and 0x0200 falls
    // in the part given up.
    FarPtr kept{0x00F0, a.ax}, cut{0x0200, a.ax};
    machine.SetTrap(kept, [](Registers&) {});
    machine.SetTrap(cut, [](Registers&) {});
    EXPECT_FALSE(Resize(a.ax, 0x10).Carry());
    EXPECT_TRUE(machine.HasTrap(kept));
    EXPECT_FALSE(machine.HasTrap(cut));
}

TEST_F(DosMemoryTest, DamagedChainIsReportedNotFollowed) {
    Registers a = Allocate(0x10);
    Allocate(0x10);
    // Byte 0 of the header is its mark, and 'X' is neither 'M' nor 'Z'. The walk to free memory
    // has to pass this header, so even an allocation elsewhere fails.
    machine.memory().Write8(FarPtr{0, static_cast<std::uint16_t>(a.ax - 1)}, 'X');
    Registers r = Allocate(0x10);
    EXPECT_TRUE(r.Carry());
    EXPECT_EQ(r.ax, DosError::BlocksDestroyed);
    EXPECT_EQ(Release(a.ax).ax, DosError::BlocksDestroyed);

    // A size that runs past the top of memory is damage as well.
    machine.memory().Write8(FarPtr{0, static_cast<std::uint16_t>(a.ax - 1)}, 'M');
    // The word at offset 3 of a header is the block's size. The mark was put right first, so that
    // the size alone makes the chain bad.
    machine.memory().Write16(FarPtr{3, static_cast<std::uint16_t>(a.ax - 1)}, 0xFFFF);
    EXPECT_EQ(Allocate(0x10).ax, DosError::BlocksDestroyed);
}

}  // namespace
}  // namespace velmor
