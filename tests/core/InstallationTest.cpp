/*
 * Runs the resident program's life on an emulated DOS machine: installation, a second copy on top,
 * removal by command tail, and unhooking through function D6h. The tests save the vector table
 * before the service starts and compare vectors afterwards, since removal must put back what
 * installation replaced. Exit codes tell a removal from a start that found nothing to remove.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "client/Host.h"
#include "core/Installation.h"
#include "core/Service.h"
#include "core/ServiceProgram.h"
#include "platform/Dos.h"

namespace velmor {
namespace {

// Leading blanks are skipped, then three letters are compared without regard to case, and whatever
// follows is ignored, so " OFFSET" removes. A tab is not skipped, and blanks between the letters
// break the match.
TEST(Installation, CommandTailOffRule) {
    struct Case {
        const char* tail;
        bool removes;
    };
    const Case cases[] = {
        {"OFF", true},     {"   OFF", true}, {" off", true},     {"  oFf", true},
        {" OFFSET", true}, {"", false},      {"   ", false},     {" OF", false},
        {" O F F", false}, {"\tOFF", false}, {"INSTALL", false}, {"XOFF", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsRemovalRequest(c.tail), c.removes) << '"' << c.tail << '"';
}

// Takes all 256 vectors, so that a comparison also catches a change to one the service has no
// business with.
std::array<FarPtr, 256> VectorTable(Machine& machine) {
    std::array<FarPtr, 256> table;
    for (int v = 0; v < 256; ++v) table[v] = machine.Vector(static_cast<std::uint8_t>(v));
    return table;
}

class InstallationTest : public ::testing::Test {
protected:
    // The font must be in place before a test saves the vectors: installation takes systemFont
    // from vector F4h.
    InstallationTest() { LoadSystemFont(machine); }
    Machine machine;
};

TEST_F(InstallationTest, InstallsWithSignatureAndRemovesLeavingTheVectorTableAsBefore) {
    const auto before = VectorTable(machine);
    Service& service = StartService(machine);
    const std::uint16_t segment = service.Segment();

    EXPECT_EQ(machine.Vector(0xF3), service.EntryPoint());
    EXPECT_EQ(machine.Vector(0x09), service.AltWatcherPoint());
    EXPECT_EQ(service.State().systemFont, before[0xF4]);
    EXPECT_EQ(service.State().previousServiceVector, before[0xF3]);
    EXPECT_EQ(service.State().previousKeyboardVector, before[0x09]);
    // The signature is seven characters followed by the bytes 08h and 03h, which are read
    // separately because they are not text.
    EXPECT_EQ(machine.memory().ReadString(FarPtr{ResidentImage::SignatureOffset, segment}, 7),
              "KDP-RQA");
    EXPECT_EQ(machine.memory().Read8(FarPtr{ResidentImage::SignatureOffset + 7, segment}), 0x08);
    EXPECT_EQ(machine.memory().Read8(FarPtr{ResidentImage::SignatureOffset + 8, segment}), 0x03);

    // StartProgram's 0 says that the program ran; its own result is in the low byte of ReturnCode,
    // as DOS keeps the manner of ending in the high byte.
    ASSERT_EQ(machine.dos().StartProgram(ServiceProgramPath, " off"), 0);
    EXPECT_EQ(machine.dos().ReturnCode() & 0xFF, RemovedExitCode);
    EXPECT_EQ(VectorTable(machine), before);
    EXPECT_EQ(machine.FindResident(segment), nullptr);
    EXPECT_FALSE(machine.HasTrap(FarPtr{ResidentImage::EntryOffset, segment}));
    // Both the image's block and its environment are free again.
    EXPECT_FALSE(machine.dos().arena().FindAllocated(segment).has_value());
}

TEST_F(InstallationTest, RemovalWithoutAnInstalledCopyChangesNothing) {
    // StartService is not used here, so the program has to be registered under its path before it
    // can be started.
    machine.dos().RegisterProgram(ServiceProgramPath, &ServiceProgram);
    const auto before = VectorTable(machine);
    ASSERT_EQ(machine.dos().StartProgram(ServiceProgramPath, "OFF"), 0);
    EXPECT_EQ(machine.dos().ReturnCode() & 0xFF, NothingToRemoveExitCode);
    EXPECT_EQ(VectorTable(machine), before);
}

// Copies form a chain: the second saves the first one's entry points as its previous vectors, so
// removing it hands both interrupts back to the first. FindInstalledCopy returns the copy on top,
// which is the second before the removal and the first after it.
TEST_F(InstallationTest, SecondCopyHooksOnTopAndRemovalLeadsBackToTheFirst) {
    Service& first = StartService(machine);
    ASSERT_EQ(machine.dos().StartProgram(ServiceProgramPath), 0);
    Service* second = FindInstalledCopy(machine);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, &first);
    EXPECT_EQ(second->State().previousServiceVector, first.EntryPoint());
    EXPECT_EQ(second->State().previousKeyboardVector, first.AltWatcherPoint());

    ASSERT_EQ(machine.dos().StartProgram(ServiceProgramPath, "OFF"), 0);
    EXPECT_EQ(FindInstalledCopy(machine), &first);
    EXPECT_EQ(machine.Vector(0x09), first.AltWatcherPoint());
}

// Sub-function 3 gives back vectors F3h and 09h but frees no memory, so the resident copy can
// still be found by its segment. DS and ES must come back as the caller set them.
TEST_F(InstallationTest, ConfigureThreeUnhooksButKeepsTheCopyInMemory) {
    const auto before = VectorTable(machine);
    Service& service = StartService(machine);
    const std::uint16_t segment = service.Segment();
    Registers regs;
    regs.ax = 0xD603;
    regs.ds = 0x1234;
    regs.es = 0x5678;
    machine.Interrupt(0xF3, regs);
    EXPECT_EQ(regs.ds, 0x1234);
    EXPECT_EQ(regs.es, 0x5678);
    EXPECT_EQ(machine.Vector(0xF3), before[0xF3]);
    EXPECT_EQ(machine.Vector(0x09), before[0x09]);
    EXPECT_NE(machine.FindResident(segment), nullptr);
}

}  // namespace
}  // namespace velmor
