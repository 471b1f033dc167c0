#pragma once
// Saving screen areas into the client's save buffer and putting them back.
//
// The save buffer is client memory that the client lends with SetSaveBuffer
// (2Eh) and keeps in place while the service may use it. The service holds
// it normalised in `saveBuffer` (segment = given segment + given offset / 16,
// offset = given offset mod 16) and as given in `saveBufferGiven`, which
// GetSaveBuffer (2Fh) returns. 0:0 means no buffer: a save or restore then
// leaves status 03h. ResetService forgets the buffer (`saveBuffer` 0:0) but
// not its given form. The buffer's size is never checked: a CellRect of w x h
// cells needs 32 x w x h bytes on the graphics screen, 2 x w x h on the text
// screen.
//
// PlaneImage, the graphics save format (PutImage reads the same format):
// four planes one after the other, plane 0 first, each P bytes long and
// contiguous in memory (the whole may exceed 64 KiB, one plane may not).
// Within a plane the scan lines run top to bottom, each `bytesPerLine` bytes
// from left to right, bit 7 of a byte the leftmost pixel. For a CellRect:
// bytesPerLine = width, lines = height x 8, P = width x height x 8 (16 bits).
//
// The text save format: height rows of width x 2 bytes, each cell its
// character byte then its attribute byte, rows top to bottom.
//
// Clipping: `rectClipping` is 1 while these operations run, so the CellRect
// must start within the cell clip window (status 04h otherwise, see
// CellRects.h), and rows from `bottomRow` + 1 down and columns from
// `rightColumn` + 1 right are not copied (on the text screen only the
// restore clips, and only the columns). The buffer keeps the layout of the
// whole CellRect: cut-off bytes are skipped in it. Row + height and column +
// width are summed in 8 bits, so both must stay below 256.
//
// The graphics save leaves the read map select at plane 3 and the latches
// loaded from the rectangle's last byte; the restore ends with the map mask
// back at `drawColour`.

#include <cstdint>

#include "core/ApiTable.h"
#include "core/ServiceContext.h"
#include "graphics/CellRects.h"
#include "platform/FarPtr.h"

namespace velmor {

// Plane p's part of the PlaneImage at image with planes of planeBytes bytes.
FarPtr PlaneImagePart(FarPtr image, std::uint16_t planeBytes, int plane);

// Internal operations for the other subsystems, on the screen `textMode`
// selects; false when validation or the buffer check stopped them.
bool SaveCells(ServiceContext& ctx, const CellRect& rect);
bool RestoreCells(ServiceContext& ctx, const CellRect& rect);
// Graphics only (does not look at `textMode`): plane 0 of the saved image
// into all four planes, so it shows as colour 15 where its bits are 1 and
// colour 0 where they are 0.
bool RestoreCellsMono(ServiceContext& ctx, const CellRect& rect);

}  // namespace velmor
