; runautil.exe: the utility program that comes with the service.
;
; Lists the programs (.COM and .EXE) of the current folder of the current
; drive in a list box, takes the arguments in a line editor, and runs the
; chosen one as a child program of the service (SetCommandTail, RunProgram).
; Keys: the arrows choose, Enter moves on to the arguments and there runs the
; program, Tab goes between the list and the arguments, Esc closes.

%include "mz.inc"
%include "velmor.inc"
%include "client.inc"

        mz_header 1024, BSS_BYTES

MAX_PROGRAMS    equ 60
NAME_BYTES      equ 13
ARG_COLUMNS     equ 50
TOP             equ 8               ; the window, in cells
LEFT            equ 12
BOTTOM          equ 40
RIGHT           equ 67
LIST_TOP        equ TOP + 5
LIST_BOTTOM     equ TOP + 20
ARGS_ROW        equ TOP + 25
SAVE_PARAGRAPHS equ ((BOTTOM - TOP + 1) * (RIGHT - LEFT + 1) * 32 + 15) / 16

start:
        mov ax, cs
        mov ds, ax
        mov es, ax
        call find_programs

        save_under SAVE_PARAGRAPHS
        call draw_window
        mov bx, 0F01h               ; Esc and Tab end the list and the line editor
        mov cx, 0101h
        mov dx, 0101h
        service SetHotKeyScanCodes

        cmp word [program_count], 0
        jne .list
        mov si, no_programs
        mov bx, LIST_TOP * 256 + LEFT + 2
        call draw_text
        call wait_key
        jmp close

.list:  mov al, [list_started]      ; the first run starts at the first item
        mov byte [list_started], 1
        mov bl, 40h                 ; bar mode
        xor bh, bh
        service RunListBox
        cmp dx, 011Bh
        je close
        dec ax
        mov [chosen], ax
.args:  mov bx, arguments
        mov cl, ARGS_ROW
        mov ch, LEFT + 2
        mov al, LEFT + 2 + ARG_COLUMNS
        mov dx, 0003h               ; the text as it stands, the cursor at its end
        service EditLine
        cmp ax, 011Bh
        je close
        cmp ah, SCAN_TAB
        je .list
        call run_chosen
        jmp done

close:  mov bx, TOP * 256 + LEFT
        mov cx, BOTTOM * 256 + RIGHT
        service CloseWindow
done:   service ClearHotKeys
        free_save_buffer
        exit 0

; The names of *.COM, then *.EXE, as labels of the list box, and its items.
find_programs:
        mov dx, dta
        dos 1Ah
        mov di, labels
        mov dx, com_pattern
        call find_all
        mov dx, exe_pattern
        call find_all
        ret

; Adds the names that match the pattern at DS:DX; DI = where the next goes.
find_all:
        xor cx, cx
        dos 4Eh
.found: jc .done
        cmp word [program_count], MAX_PROGRAMS
        jae .done
        mov si, dta + 1Eh           ; the name, zero-terminated
.copy:  lodsb
        stosb
        test al, al
        jnz .copy
        inc word [program_count]
        dos 4Fh
        jmp .found
.done:  ret

draw_window:
        titled_window TOP, LEFT, BOTTOM, RIGHT, title
        mov si, programs_label
        mov bx, (TOP + 3) * 256 + LEFT + 2
        call draw_text
        mov si, arguments_label
        mov bx, (ARGS_ROW - 2) * 256 + LEFT + 2
        call draw_text
        mov si, keys_help
        mov bx, (BOTTOM - 3) * 256 + LEFT + 2
        call draw_text
        mov si, arguments
        mov bx, ARGS_ROW * 256 + LEFT + 2
        call draw_text
        cmp word [program_count], 0
        je .done

        xor bx, bx                  ; no icons; the items end where the table ends
        xor cx, cx
        mov dx, items
        xor si, si
        xor di, di
        service SetListBoxIcons
        mov al, 1                   ; one label an item: its name
        mov bx, cs
        mov si, labels
        service SetListBoxText
        mov bh, 3                   ; three columns
        mov cx, [program_count]
        xor dx, dx
        mov si, 0FFFFh
        service SetListBoxItems
        mov bl, LIST_TOP
        mov bh, LEFT + 2
        mov cl, LIST_BOTTOM
        mov ch, RIGHT - 2
        mov dl, NAME_BYTES - 1      ; items 12 cells wide and 1 high, 4 columns apart
        mov dh, 1
        mov di, 0004h
        xor si, si
        service ShowListBox
.done:  ret

; Runs the chosen program with the arguments as its command tail. The
; window is closed first: the program has the screen to itself.
run_chosen:
        mov si, labels              ; the chosen item's name
        mov cx, [chosen]
        jcxz .named
.skip:  lodsb
        test al, al
        jnz .skip
        loop .skip
.named: mov di, path
.copy:  lodsb
        stosb
        test al, al
        jnz .copy
        mov di, tail + 1            ; a blank, then the arguments
        mov si, arguments
.tail:  lodsb
        stosb
        test al, al
        jnz .tail
        mov si, cs
        mov di, tail
        cmp byte [arguments], 0
        jne .with_arguments
        inc di
.with_arguments:
        service SetCommandTail
        mov bx, TOP * 256 + LEFT
        mov cx, BOTTOM * 256 + RIGHT
        service CloseWindow
        mov bp, cs
        mov si, record
        service RunProgram
        test bx, bx
        jz .ran
        ; The program could not start: say so in the window until a key.
        call draw_window
        mov ax, bx
        mov di, error_number
        call decimal
        mov si, not_started
        mov bx, (ARGS_ROW + 2) * 256 + LEFT + 2
        call draw_text
        call wait_key
        mov bx, TOP * 256 + LEFT
        mov cx, BOTTOM * 256 + RIGHT
        service CloseWindow
.ran:   ret

; Writes AX (below 100) as two decimal digits at DS:DI.
decimal:
        mov bl, 10
        div bl
        add ax, '00'
        mov [di], ax
        ret

; Draws the string at DS:SI at row BH, column BL.
draw_text:
        mov dh, 0
        service DrawString
        ret

wait_key:
        service ReadEvent
        cmp ax, 0FFFFh
        je wait_key
        test ax, ax
        jz wait_key
        ret

save_segment    dw 0
program_count   dw 0
chosen          dw 0
list_started    db 0
title           db "Run a Utility", 0
programs_label  db "Programs:", 0
arguments_label db "Arguments:", 0
keys_help       db "Enter: on, then run  Tab: list/arguments  Esc: close", 0
no_programs     db "No programs in this folder. Press a key.", 0
not_started     db "Could not start it: DOS error "
error_number    db "00", 0
com_pattern     db "*.COM", 0
exe_pattern     db "*.EXE", 0
record          dd 0                ; RunProgram reads the path from offset 4
path            times 80 db 0
tail            db " "
                times ARG_COLUMNS + 2 db 0
arguments       times ARG_COLUMNS + 2 db 0

        mz_end
        absolute mz_image_bytes
dta             resb 128
items           resw MAX_PROGRAMS
labels          resb MAX_PROGRAMS * NAME_BYTES
bss_end:
BSS_BYTES       equ bss_end - mz_image_bytes
