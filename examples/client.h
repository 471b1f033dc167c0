/* Calling the service from C with bcc (bcc -Md builds a DOS .COM file).
 *
 *   struct vregs r;
 *   r.ax = V_DrawString << 8; r.bx = 0x0A05; r.dx = 0; r.si = (unsigned)"Hi";
 *   velmor(&r);
 *
 * velmor() loads AX, BX, CX, DX, SI, DI and BP from the structure, calls INT
 * F3h and stores the registers that come back. DS and ES are the program's
 * data segment, so a pointer to a string or a structure is its offset.
 */
#ifndef VELMOR_CLIENT_H
#define VELMOR_CLIENT_H

struct vregs {
    unsigned ax, bx, cx, dx, si, di, bp;
};

void velmor(r)
struct vregs *r;
{
#asm
    push bp
    mov bp, sp
    push si
    push di
    mov bx, [bp+4]
    push bp
    push bx
    mov ax, [bx]
    mov cx, [bx+4]
    mov dx, [bx+6]
    mov si, [bx+8]
    mov di, [bx+10]
    mov bp, [bx+12]
    mov bx, [bx+2]
    int 0xF3
    push bx
    mov bx, sp
    mov bx, [bx+2]
    mov [bx], ax
    pop ax
    mov [bx+2], ax
    mov [bx+4], cx
    mov [bx+6], dx
    mov [bx+8], si
    mov [bx+10], di
    mov [bx+12], bp
    pop bx
    pop bp
    pop di
    pop si
    pop bp
#endasm
}

/* A call with AH = function and the given BX, CX, DX; returns AX. */
unsigned vcall(function, al, bx, cx, dx)
int function, al;
unsigned bx, cx, dx;
{
    struct vregs r;
    r.ax = (function << 8) | (al & 0xFF);
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    r.si = 0;
    r.di = 0;
    r.bp = 0;
    velmor(&r);
    return r.ax;
}

#endif
