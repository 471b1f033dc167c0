; hello.com: a window that says hello, then waits for a key.
;
; The smallest whole client of the service: reset it, open the graphics
; screen, draw a window with a title and some text, read one event, and give
; the screen back. Build: nasm -f bin -o hello.com hello.asm

        bits 16
        org 100h

%include "velmor.inc"
%include "client.inc"

TOP     equ 22                      ; the window, in cells
LEFT    equ 20
BOTTOM  equ 36
RIGHT   equ 59

start:
        graphics_screen
        mov al, 0                   ; the desktop pattern from row 0 down
        service PaintDesktop

        titled_window TOP, LEFT, BOTTOM, RIGHT, title

        mov bx, (TOP + 4) * 256 + LEFT + 4
        mov si, line1
        call draw_line
        mov bx, (TOP + 6) * 256 + LEFT + 4
        mov si, line2
        call draw_line
        mov bx, (TOP + 10) * 256 + LEFT + 4
        mov si, line3
        call draw_line

wait_key:
        service ReadEvent           ; AX = the event: a KeyCode, or FFFFh for the mouse
        cmp ax, 0FFFFh
        je wait_key
        test ax, ax
        jz wait_key

        service EndDisplay          ; back to the text screen
        mov dx, goodbye
        dos 09h
        exit 0

; Draws the string at DS:SI at row BH, column BL.
draw_line:
        mov dh, 0
        service DrawString
        ret

title   db "Hello", 0
line1   db "Hello from a real 16-bit program.", 0
line2   db "The service draws this window.", 0
line3   db "Press a key to end.", 0
goodbye db "hello: the window was closed with a key.", 13, 10, "$"
