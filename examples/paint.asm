; paint.com: a small paint program.
;
; A palette of the sixteen colours across the top, a canvas below it, and
; tools chosen by key: L line, B box, E ellipse (two clicks each: the first
; end or the centre, then the other end or a point of the rim), F fill and
; P pattern fill (one click in a white area), N the next pattern. A click on
; the palette chooses the colour. Esc ends the program.

        bits 16
        org 100h

%include "velmor.inc"
%include "client.inc"

SWATCH_WIDTH    equ 40
SWATCH_HEIGHT   equ 16
CANVAS_TOP      equ 56
STATUS_ROW      equ 5
PATTERNS        equ 4
AWAIT_CLICKS    equ 40h             ; AwaitEvent: clicks on no region come back as kind 2
KIND_CLICK      equ 2

start:
        mov bx, 1000h               ; keep 64 KB: the fill borrows its work buffer from DOS
        dos 4Ah
        graphics_screen
        mov si, save_buffer
        service SetSaveBuffer
        mov al, 0                   ; black
        service SetDrawColour
        call draw_palette
        mov si, help
        mov bx, 3 * 256 + 1
        call draw_text
        xor si, si                  ; the canvas's frame
        mov di, CANVAS_TOP
        mov bx, 639
        mov cx, 479
        service DrawBox
        call show_status
        service ShowPointer

events:
        mov al, AWAIT_CLICKS
        service AwaitEvent
        cmp bh, KIND_CLICK
        je .click
        test bh, bh
        jnz events
        call key
        jmp events
.click: call click
.held:  service ReadMouse           ; one action a click: wait for the buttons' release
        or al, bh
        or al, bl
        jnz .held
        jmp events

; A key: AX = its KeyCode.
key:    cmp ah, SCAN_ESC
        je quit
        or al, 20h                  ; letters in either case
        mov si, tool_keys
        xor bx, bx
.find:  cmp byte [si + bx], 0
        je .other
        cmp al, [si + bx]
        je .tool
        inc bx
        jmp .find
.tool:  mov [tool], bl
        mov byte [anchored], 0
        jmp show_status
.other: cmp al, 'n'
        jne .done
        inc byte [pattern]
        cmp byte [pattern], PATTERNS
        jb .shown
        mov byte [pattern], 0
.shown: jmp show_status
.done:  ret

quit:   service HidePointer
        service EndDisplay
        exit 0

; A click at CX, DX.
click:  cmp dx, SWATCH_HEIGHT
        jae .canvas
        mov ax, cx                  ; the palette: colour x / 40
        mov bl, SWATCH_WIDTH
        div bl
        mov [colour], al
        service SetDrawColour
        jmp show_status
.canvas:
        cmp dx, CANVAS_TOP
        jbe .done
        mov bl, [tool]
        cmp bl, TOOL_FILL
        je fill
        cmp bl, TOOL_PATTERN
        je pattern_fill
        cmp byte [anchored], 0
        jne .second
        mov [anchor_x], cx
        mov [anchor_y], dx
        mov byte [anchored], 1
.done:  ret
.second:
        mov byte [anchored], 0
        cmp bl, TOOL_LINE
        je line
        cmp bl, TOOL_BOX
        je box
        jmp ellipse

line:   mov si, cx
        mov di, dx
        mov bx, [anchor_x]
        mov cx, [anchor_y]
        service DrawLine
        ret

box:    mov bx, cx
        mov cx, dx
        mov si, [anchor_x]
        mov di, [anchor_y]
        service DrawBox
        ret

ellipse:
        mov ax, cx                  ; the radii: the distances from the centre
        sub ax, [anchor_x]
        jns .x
        neg ax
.x:     mov si, ax
        mov ax, dx
        sub ax, [anchor_y]
        jns .y
        neg ax
.y:     mov di, ax
        mov bx, [anchor_x]
        mov cx, [anchor_y]
        mov al, 0                   ; the outline in the drawing colour
        service DrawEllipse
        ret

fill:   mov di, cx
        mov si, dx
        service FillPaperArea
        ret

pattern_fill:
        mov di, cx
        mov si, dx
        mov al, [pattern]
        mov ah, 0
        shl ax, 3
        add ax, patterns
        mov dx, ax
        service PatternFillPaperArea
        ret

draw_palette:
        xor si, si
        mov byte [swatch], 0
.next:  mov al, [swatch]
        xor di, di
        mov bx, SWATCH_WIDTH
        mov dx, SWATCH_HEIGHT
        push si
        service FillPixels
        pop si
        add si, SWATCH_WIDTH
        inc byte [swatch]
        cmp byte [swatch], 16
        jb .next
        ret

; "Tool: Line  Colour: 0  Pattern: 1" on the status row.
show_status:
        mov bx, STATUS_ROW * 256
        mov cx, 80
        mov dx, 1
        service ClearCells
        mov al, [tool]
        mov ah, 0
        shl ax, 3
        add ax, tool_names
        mov si, ax
        mov bx, STATUS_ROW * 256 + 1
        call draw_text
        mov al, [colour]
        call two_digits
        mov [colour_digits], ax
        mov al, [pattern]
        inc al
        call two_digits
        mov [pattern_digits], ax
        mov si, settings
        mov bx, STATUS_ROW * 256 + 10
        call draw_text
        ret

; AX = the two decimal digits of AL (below 100), for a string.
two_digits:
        mov ah, 0
        mov bl, 10
        div bl
        add ax, '00'
        ret

draw_text:
        mov dh, 0
        service DrawString
        ret

TOOL_LINE       equ 0
TOOL_BOX        equ 1
TOOL_ELLIPSE    equ 2
TOOL_FILL       equ 3
TOOL_PATTERN    equ 4
tool_keys       db "lbefp", 0
tool_names      db "Line   ", 0, "Box    ", 0, "Ellipse", 0, "Fill   ", 0, "Pattern", 0
tool            db TOOL_LINE
colour          db 0
pattern         db 0
swatch          db 0
anchored        db 0
anchor_x        dw 0
anchor_y        dw 0
settings        db "Colour "
colour_digits   db "00   Pattern "
pattern_digits  db "00", 0
help            db "L line  B box  E ellipse  F fill  P pattern  N next pattern  Esc end", 0
patterns        db 0AAh, 55h, 0AAh, 55h, 0AAh, 55h, 0AAh, 55h     ; checks
                db 0FFh, 0, 0FFh, 0, 0FFh, 0, 0FFh, 0               ; stripes
                db 88h, 44h, 22h, 11h, 88h, 44h, 22h, 11h           ; diagonals
                db 0FFh, 81h, 81h, 81h, 81h, 81h, 81h, 0FFh         ; squares

        align 16
program_end:
        absolute program_end
save_buffer     resb 2400
