// A build without libx86emu (the web page's): the machine has no processor,
// so 16-bit code ends in a machine fault that says so, while everything the
// host calls natively (the service, scripts, the tour) works as ever.

#include <functional>
#include <string>
#include <vector>

#include "platform/Cpu.h"
#include "platform/Machine.h"

namespace velmor {
namespace {

class NoCpu final : public Cpu {
public:
    Registers State() const override { return regs_; }
    void SetState(const Registers& regs) override { regs_ = regs; }
    CpuEvent Run(std::uint64_t) override {
        throw MachineFault("16-bit code at " + Machine::Address(FarPtr{regs_.ip, regs_.cs}) +
                           " cannot run: this build of velmor has no processor");
    }
    void Save() override { saved_.push_back(regs_); }
    void Restore() override {
        regs_ = saved_.back();
        saved_.pop_back();
    }
    std::function<void()> KeepState() override {
        return [this, regs = regs_, stack = saved_] {
            regs_ = regs;
            saved_ = stack;
        };
    }

private:
    Registers regs_{};
    std::vector<Registers> saved_;
};

}  // namespace

std::unique_ptr<Cpu> MakeCpu(Machine&) { return std::make_unique<NoCpu>(); }

}  // namespace velmor
