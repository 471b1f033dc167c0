// Starts the service on an emulated machine and draws a string through the
// typed calls; exits 0 when the service answered as documented.

#include <velmor/client/Calls.h>
#include <velmor/client/Host.h>

#include <cstdio>

int main() {
    using namespace velmor;
    Machine machine;
    LoadSystemFont(machine);
    StartService(machine);
    ClientArena arena(machine, FarPtr{0, 0x2000}, 0x1000);
    client::ResetService(machine);
    Registers graphics;
    graphics.SetAL(0);
    client::SetDisplayMode(machine, {}, graphics);
    const FarPtr text = arena.PutString("Hello");
    Registers string;
    string.SetBH(1);
    string.SetBL(2);
    string.es = text.segment;
    string.si = text.offset;
    client::DrawString(machine, {}, string);
    const auto metrics = client::GetScreenMetrics(machine);
    const unsigned status = client::GetStatus(machine).registers.AL();
    std::printf("%u columns, status %u\n", unsigned{metrics.registers.AL()}, status);
    return metrics.registers.AL() == 80 && status == 0 ? 0 : 1;
}
