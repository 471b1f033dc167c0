#pragma once
// Handlers of the resident core: resets, status, configuration, timing,
// printer and the small settings no other subsystem takes.

#include "core/ServiceContext.h"

namespace velmor {

void ResetService(ServiceContext& ctx, Registers& regs);        // 07h
void ResetWithReentry(ServiceContext& ctx, Registers& regs);    // 18h
void ResetKeepingScreen(ServiceContext& ctx, Registers& regs);  // 70h
void GetStatus(ServiceContext& ctx, Registers& regs);           // 46h
void SetSpareByte(ServiceContext& ctx, Registers& regs);        // 26h
void CellsToPixels(ServiceContext& ctx, Registers& regs);       // 4Ah
void PixelsToCells(ServiceContext& ctx, Registers& regs);       // 4Bh
void PrintCharacter(ServiceContext& ctx, Registers& regs);      // 45h
void GetScrollBarState(ServiceContext& ctx, Registers& regs);   // D4h
void Configure(ServiceContext& ctx, Registers& regs);           // D6h
void GetPathDrive(ServiceContext& ctx, Registers& regs);        // A7h
void Beep(ServiceContext& ctx, Registers& regs);                // 01h
void PlayTone(ServiceContext& ctx, Registers& regs);            // 16h
void Delay(ServiceContext& ctx, Registers& regs);               // 17h

}  // namespace velmor
