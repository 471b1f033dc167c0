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
    client::SetScreenLines(machine, {.al = 5});
    client::SetDisplayMode(machine, {.al = 0});
    const FarPtr text = arena.PutString("Hello");
    client::DrawString(machine, {.bh = 1, .bl = 2, .dh = 0, .es_si = text});
    const auto metrics = client::GetScreenMetrics(machine);
    const unsigned status = client::GetStatus(machine).al;
    std::printf("%u x %u cells, status %u\n", unsigned{metrics.al}, unsigned{metrics.ah}, status);
    return metrics.al == 80 && metrics.ah == 60 && status == 0 ? 0 : 1;
}
