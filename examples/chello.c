/* chello.com: the hello window in C, with a row of the sixteen colours.
 * Build: bcc -Md -o chello.com chello.c */
#include "velmor.h"
#include "client.h"

#define TOP 20
#define LEFT 16
#define BOTTOM 38
#define RIGHT 63

/* DrawString at a row and column. */
void text(row, column, s)
int row, column;
char *s;
{
    struct vregs r;
    r.ax = V_DrawString << 8;
    r.bx = (row << 8) | column;
    r.cx = 0;
    r.dx = 0;
    r.si = (unsigned)s;
    r.di = 0;
    r.bp = 0;
    velmor(&r);
}

/* FillPixels: a rectangle in one of the sixteen colours. */
void swatch(x, y, colour)
int x, y, colour;
{
    struct vregs r;
    r.ax = (V_FillPixels << 8) | colour;
    r.si = x;
    r.di = y;
    r.bx = 16;
    r.dx = 16;
    r.cx = 0;
    r.bp = 0;
    velmor(&r);
}

int main()
{
    struct vregs r;
    int colour;
    unsigned key;

    vcall(V_ResetService, 0, 0, 0, 0);
    vcall(V_SetScreenLines, 5, 0, 0, 0);
    vcall(V_SetDisplayMode, 0, 0, 0, 0);
    vcall(V_PaintDesktop, 0, 0, 0, 0);
    vcall(V_OpenWindow, 0, (TOP << 8) | LEFT, (BOTTOM << 8) | RIGHT, 0);

    r.ax = V_DrawWindowTitle << 8;
    r.bx = (TOP << 8) | LEFT;
    r.cx = RIGHT;
    r.dx = 0;
    r.si = (unsigned)"Hello from C";
    r.di = 0;
    r.bp = 0;
    velmor(&r);

    text(TOP + 4, LEFT + 4, "This window comes from a C program,");
    text(TOP + 6, LEFT + 4, "compiled by bcc into a DOS .COM file.");
    for (colour = 0; colour < 16; ++colour)
        swatch((LEFT + 4) * 8 + colour * 20, (TOP + 9) * 8, colour);
    text(TOP + 14, LEFT + 4, "Press a key to end.");

    do {
        key = vcall(V_ReadEvent, 0, 0, 0, 0);
    } while (key == 0 || key == 0xFFFF);

    vcall(V_EndDisplay, 0, 0, 0, 0);
    return 0;
}
