#include <cstdio>

#include "platform/Machine.h"

int main() {
    velmor::Machine machine;
    std::printf("velmor: machine booted, video mode %02Xh\n", machine.vga().Mode());
    return 0;
}
