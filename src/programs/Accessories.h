#pragma once
// The two accessories and the clipboard: a clipboard program and a utility
// program that come with the service and live in "system\" below the
// configured drive and path, and the clipboard request that goes to the
// host's service on INT F1h when a host has announced itself, to the
// clipboard program otherwise.
//
//   37h GetAccessoryMenu    ES:SI = 50-byte buffer: two entries of 24
//                           characters and a zero. Out: AL = 2
//   38h RunAccessory        AL = 1 (clipboard) or 2 (utility). Out: AL =
//                           0 ran; 1 no such accessory; 2 DOS error 1, 2 or 3;
//                           3 another DOS error; 4 DOS error 8; 5 the
//                           clipboard request failed. Accessory 1 is the
//                           clipboard request BH = 4, AL = 1Fh, and its
//                           registers come back as that request left them
//   39h ClipboardRequest    BH = request code, the rest as the request needs.
//                           Host: its AX (BH = its AH), BL, DX, SI, DI, BP,
//                           and CX = 0. Clipboard program: AX, BX, DX = its
//                           reply, CX = 0 when it ran, else the DOS error
//                           with AX = 0601h and BH = 6
//   3Ah GetClipboardRequest Out: AX, BX, CX, DX, DI, SI, DS, ES of the request
//   3Bh SetClipboardReply   AX, BX, DX: the reply
//   BBh SetHostPresent      BCh GetHostPresent (AL)
//   7Eh SetSparePair        BX, CX: stored, read by nothing
//
// Host interface, INT F1h: called with AH = the client's BH and AL, BX, CX,
// DX, SI, DI, BP, DS and ES as the client passed them; returns with an
// interrupt return. The ContextBlock is saved around it and restored after.
//
// An accessory path longer than the 79 bytes of its area ("D:", the
// configured path, "system\", the file name, a zero) is not started: the
// start fails as DOS fails a path it cannot find (error 3).

#include "core/ApiTable.h"

namespace velmor {}  // namespace velmor
