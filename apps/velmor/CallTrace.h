#pragma once
// The call trace: one line for every call of the service interrupt, with the
// function's catalogue number and name, the registers in, the registers that
// changed, the status code the call left, and the state variables that
// changed (old -> new, by name):
//
//   0A DrawString     AX=0A00 BX=050A CX=0000 DX=0000 SI=0000 DI=0000 BP=0000 DS=2000 ES=2000
//      -> status=00 | textColumn 0A->0F stringEnd 0000->0005
//
// (one line in the file; shown here folded). A call during which the speaker
// sounded names the sounds after the status, as scripts show them:
//
//   01 Beep           AX=0100 ... -> AX=0010 status=00 sound=1, 918 Hz 100 ms
//
// Calls that the service makes of itself (a command list) are traced as
// well, each when it returns; a sound belongs to the innermost call that made it.

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "SoundWatch.h"
#include "core/Service.h"

namespace velmor {

class CallTrace {
public:
    // Starts tracing the service's calls into the file; false when it cannot be opened.
    bool Open(const std::string& path, Service& service);
    // A note in the trace (the script's line that makes the next calls, for instance).
    void Note(const std::string& text);

    // One formatted trace line, without the state changes.
    static std::string FormatCall(const Registers& in, const Registers& out, std::uint8_t status);

private:
    void Record(const Registers& in, const Registers& out);

    std::ofstream file_;
    Service* service_ = nullptr;
    std::unique_ptr<ServiceState> lastState_;  // the state as the previous call left it
    SoundWatch sounds_;                         // the speaker since the previous call
};

}  // namespace velmor
