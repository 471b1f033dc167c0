; An .EXE written by hand: the MZ header, one relocation (the data segment in
; the first instruction), its own stack in the extra paragraphs the header
; asks for. It prints from its data segment and ends with code 7.
HEADER_PARAGRAPHS equ 2
DATA_SEGMENT equ 10h            ; module offset 100h
STACK_SEGMENT equ 20h           ; module offset 200h, past the image

        db 'MZ'
        dw (image_end - $$) % 512
        dw (image_end - $$ + 511) / 512
        dw 1                    ; relocations
        dw HEADER_PARAGRAPHS
        dw 10h, 10h             ; minimum and maximum extra paragraphs
        dw STACK_SEGMENT, 100h  ; SS:SP
        dw 0                    ; checksum
        dw start - module, 0    ; CS:IP
        dw relocations - $$
        dw 0
relocations:
        dw fixup - module + 1, 0
        times HEADER_PARAGRAPHS * 16 - ($ - $$) db 0

module:
start:
fixup:  mov ax, DATA_SEGMENT
        mov ds, ax
        mov dx, message - data
        mov ah, 09h
        int 21h
        mov ax, ss              ; the stack is where the header put it
        sub ax, DATA_SEGMENT
        mov bx, ds
        sub ax, bx
        cmp ax, STACK_SEGMENT - 2 * DATA_SEGMENT
        jne wrong
        mov ax, 4C07h
        int 21h
wrong:  mov ax, 4C01h
        int 21h
        times 100h - ($ - module) db 0

data:
message:
        db 'relocated', 13, 10, '$'
        times 200h - ($ - module) db 0
image_end:
