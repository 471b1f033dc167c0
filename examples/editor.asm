; editor.com: a small text editor.
;
; A menu bar (File, Edit, Accessories), a document of 40 lines edited one
; line at a time with the service's line editor, an Open dialog with a list
; box of the folder's .TXT files (found with DOS's find functions) and a line
; editor for the name, and Save, which writes the lines to the file.
;
; Keys: type to edit the line; Up and Down (and Enter) go to another line;
; F10, Esc or a tap of Alt opens the menu. In the dialog: the arrows and
; Enter choose a file, Tab goes between the list and the name, Esc cancels.
; Edit offers Copy line and Paste through the clipboard (ClipboardRequest);
; Accessories starts the service's own programs (RunAccessory).

        bits 16
        org 100h

%include "velmor.inc"
%include "client.inc"

LINES           equ 40
LINE_COLUMNS    equ 76
LINE_BYTES      equ LINE_COLUMNS + 2
DOC_TOP         equ 3               ; the document window, in cells
DOC_BOTTOM      equ 52
FIRST_ROW       equ DOC_TOP + 4
TEXT_COLUMN     equ 2
STATUS_ROW      equ 56
FILE_BYTES      equ LINES * LINE_BYTES
MAX_FILES       equ 45
NAME_BYTES      equ 13
DLG_TOP         equ 17              ; the Open dialog
DLG_LEFT        equ 16
DLG_BOTTOM      equ 43
DLG_RIGHT       equ 63
NAME_ROW        equ DLG_TOP + 20
SAVE_BYTES      equ 16384

start:
        mov bx, 1000h               ; keep 64 KB: the rest is for the accessories
        dos 4Ah
        call setup_screen
        call redraw_document

edit_loop:
        mov bx, 5048h               ; Up and Down end an edit, and so do
        mov cx, 3844h               ; F10 and the Alt tap, and Esc
        mov dx, 0101h
        service SetHotKeyScanCodes
        mov ax, [current]
        call line_address
        mov bx, si
        mov cl, [current]
        add cl, FIRST_ROW
        mov ch, TEXT_COLUMN
        mov al, TEXT_COLUMN + LINE_COLUMNS
        mov dx, 0003h               ; the line as it stands, the cursor at its end
        service EditLine
        cmp ah, SCAN_UP
        je .up
        cmp ah, SCAN_DOWN
        je .down
        cmp ah, SCAN_ENTER
        je .down
        call menu
        jmp edit_loop
.up:    cmp word [current], 0
        je edit_loop
        dec word [current]
        jmp edit_loop
.down:  cmp word [current], LINES - 1
        jae edit_loop
        inc word [current]
        jmp edit_loop

; The menu: File (Open, Save, Quit), Edit (Copy line, Paste), Accessories.
menu:
        service ClearHotKeys
        mov si, pulldowns
        service RunMenu
        cmp ax, 0101h
        je open_dialog
        cmp ax, 0102h
        je save_file
        cmp ax, 0104h
        je quit
        cmp ax, 0201h
        je copy_line
        cmp ax, 0202h
        je paste_line
        cmp ah, 3
        je accessory
        ret

quit:   service ClearHotKeys
        service EndDisplay
        exit 0

accessory:
        service RunAccessory        ; AL = its number
        call setup_screen           ; an accessory's programs may change the screen
        call redraw_document
        ret

; Copy line: the current line to the clipboard.
copy_line:
        mov ax, [current]
        call line_address
        call string_length
        mov bh, 1                   ; PutText: DS:SI, CX bytes
        service ClipboardRequest
        mov si, msg_copied
        jmp status

; Paste: the clipboard's first line over the current line.
paste_line:
        mov ax, [current]
        call line_address
        mov di, si
        mov cx, LINE_COLUMNS + 1
        mov bh, 2                   ; GetText into ES:DI, at most CX - 1 bytes
        service ClipboardRequest
        mov ax, [current]
        call line_address
.cut:   lodsb                       ; ends the line at its first line end
        test al, al
        jz .done
        cmp al, 13
        je .end
        cmp al, 10
        jne .cut
.end:   mov byte [si - 1], 0
.done:  call redraw_document
        mov si, msg_pasted
        jmp status

; Save: the lines up to the last one that holds text, each ending in CR LF.
save_file:
        call count_lines
        mov di, file_buffer
        xor ax, ax
.line:  push ax
        call line_address
.copy:  lodsb
        test al, al
        jz .eol
        stosb
        jmp .copy
.eol:   mov ax, 0A0Dh
        stosw
        pop ax
        inc ax
        cmp ax, [last_line]
        jb .line
        mov dx, file_name
        xor cx, cx
        dos 3Ch
        jc .failed
        mov bx, ax
        mov dx, file_buffer
        mov cx, di
        sub cx, dx
        dos 40h
        dos 3Eh
        mov si, msg_saved
        jmp status_with_name
.failed:
        mov si, msg_not_saved
        jmp status_with_name

; last_line: one past the last line that holds text (at least 1).
count_lines:
        mov word [last_line], 1
        xor ax, ax
.next:  push ax
        call line_address
        pop ax
        inc ax
        cmp byte [si], 0
        je .empty
        mov [last_line], ax
.empty: cmp ax, LINES
        jb .next
        ret

; The Open dialog.
open_dialog:
        call find_files
        titled_window DLG_TOP, DLG_LEFT, DLG_BOTTOM, DLG_RIGHT, dlg_title
        mov si, files_label
        mov bx, (DLG_TOP + 3) * 256 + DLG_LEFT + 2
        call draw_text
        mov si, name_label
        mov bx, (NAME_ROW - 2) * 256 + DLG_LEFT + 2
        call draw_text
        mov si, dlg_help
        mov bx, (DLG_BOTTOM - 2) * 256 + DLG_LEFT + 2
        call draw_text
        mov bx, 0F01h               ; Esc and Tab end the list and the name field
        mov cx, 0101h
        mov dx, 0101h
        service SetHotKeyScanCodes
        mov byte [list_started], 0
        cmp word [file_count], 0
        jne .show_list
        mov si, no_files
        mov bx, (DLG_TOP + 5) * 256 + DLG_LEFT + 2
        call draw_text
        jmp .name
.show_list:
        xor bx, bx                  ; no icons
        xor cx, cx
        mov dx, items
        xor si, si
        xor di, di
        service SetListBoxIcons
        mov al, 1                   ; one label an item: the file's name
        mov bx, cs
        mov si, labels
        service SetListBoxText
        mov bh, 3
        mov cx, [file_count]
        xor dx, dx
        mov si, 0FFFFh
        service SetListBoxItems
        mov bl, DLG_TOP + 5
        mov bh, DLG_LEFT + 2
        mov cl, NAME_ROW - 4
        mov ch, DLG_RIGHT - 2
        mov dl, NAME_BYTES - 1
        mov dh, 1
        mov di, 0003h
        xor si, si
        service ShowListBox
.list:  mov al, [list_started]
        mov byte [list_started], 1
        mov bl, 40h                 ; bar mode
        xor bh, bh
        service RunListBox
        cmp dx, 011Bh
        je .cancel
        cmp dx, 0F09h
        je .name
        dec ax                      ; the chosen file's name into the field
        mov si, labels
        mov cx, ax
        jcxz .named
.skip:  lodsb
        test al, al
        jnz .skip
        loop .skip
.named: mov di, name_field
.copy:  lodsb
        stosb
        test al, al
        jnz .copy
        mov bx, NAME_ROW * 256 + DLG_LEFT + 2
        mov cx, NAME_BYTES - 1
        mov dx, 1
        service ClearCells
.name:  mov bx, name_field
        mov cl, NAME_ROW
        mov ch, DLG_LEFT + 2
        mov al, DLG_LEFT + 2 + NAME_BYTES - 1
        mov dx, 0003h
        service EditLine
        cmp ax, 011Bh
        je .cancel
        cmp ah, SCAN_TAB
        jne .open
        cmp word [file_count], 0
        je .name
        jmp .list
.open:  call close_dialog
        cmp byte [name_field], 0
        je .done
        mov si, name_field
        mov di, file_name
.take:  lodsb
        stosb
        test al, al
        jnz .take
        call load_file
.done:  ret
.cancel:
        call close_dialog
        ret

close_dialog:
        service ClearHotKeys
        mov bx, DLG_TOP * 256 + DLG_LEFT
        mov cx, DLG_BOTTOM * 256 + DLG_RIGHT
        service CloseWindow
        call redraw_document
        ret

; The names of the folder's *.TXT files as the list box's labels.
find_files:
        mov word [file_count], 0
        mov dx, dta
        dos 1Ah
        mov di, labels
        mov dx, txt_pattern
        xor cx, cx
        dos 4Eh
.found: jc .done
        cmp word [file_count], MAX_FILES
        jae .done
        mov si, dta + 1Eh
.copy:  lodsb
        stosb
        test al, al
        jnz .copy
        inc word [file_count]
        dos 4Fh
        jmp .found
.done:  ret

; Reads file_name into the lines: CR is dropped, LF starts the next line,
; what passes a line's width or the last line is left out.
load_file:
        mov dx, file_name
        mov ax, 3D00h
        int 21h
        jc .failed
        mov bx, ax
        mov dx, file_buffer
        mov cx, FILE_BYTES
        dos 3Fh
        jnc .read
        xor ax, ax
.read:  push ax
        dos 3Eh
        call clear_lines
        pop cx
        mov si, file_buffer
        xor ax, ax                  ; the line
        call line_address_di
        xor dx, dx                  ; its column
        jcxz .shown
.byte:  lodsb
        cmp al, 13
        je .again
        cmp al, 10
        je .newline
        cmp dx, LINE_COLUMNS
        jae .again
        stosb
        inc dx
        jmp .again
.newline:
        mov ax, [line_number]
        inc ax
        cmp ax, LINES
        jae .shown
        call line_address_di
        xor dx, dx
.again: loop .byte
.shown: mov word [current], 0
        call redraw_document
        mov si, msg_opened
        jmp status_with_name
.failed:
        mov si, msg_not_opened
        jmp status_with_name

clear_lines:
        mov di, document
        mov cx, FILE_BYTES
        xor al, al
        rep stosb
        ret

; SI = the line at AX.
line_address:
        push dx
        mov dx, LINE_BYTES
        mul dx
        add ax, document
        mov si, ax
        pop dx
        ret

; DI = the line at AX, kept as line_number.
line_address_di:
        push si
        mov [line_number], ax
        call line_address
        mov di, si
        pop si
        ret

; CX = the length of the string at DS:SI.
string_length:
        push si
        xor cx, cx
.next:  lodsb
        test al, al
        jz .done
        inc cx
        jmp .next
.done:  pop si
        ret

; The screen, the menu bar and the save buffer the pull-downs use.
setup_screen:
        graphics_screen
        mov si, save_buffer
        service SetSaveBuffer
        mov si, menu_bar
        service DrawMenuBar
        mov si, accessory_items     ; the accessories' menu texts
        service GetAccessoryMenu
        ret

; The document window with its title and every line.
redraw_document:
        call count_lines
        titled_window DOC_TOP, 0, DOC_BOTTOM, 79, file_name
        xor ax, ax
.line:  push ax
        call line_address
        pop ax
        push ax
        mov bh, al
        add bh, FIRST_ROW
        mov bl, TEXT_COLUMN
        call draw_text
        pop ax
        inc ax
        cmp ax, LINES
        jb .line
        ret

; The message at DS:SI on the status line; with _with_name, the file's name after it.
status_with_name:
        push si
        call clear_status
        pop si
        call string_length
        push cx
        mov bx, STATUS_ROW * 256 + 1
        call draw_text
        pop cx
        mov bl, cl
        add bl, 2
        mov bh, STATUS_ROW
        mov si, file_name
        call draw_text
        ret
status:
        push si
        call clear_status
        pop si
        mov bx, STATUS_ROW * 256 + 1
        call draw_text
        ret
clear_status:
        mov bx, STATUS_ROW * 256
        mov cx, 80
        mov dx, 1
        service ClearCells
        ret

; Draws the string at DS:SI at row BH, column BL.
draw_text:
        mov dh, 0
        service DrawString
        ret

current         dw 0
last_line       dw 1
line_number     dw 0
file_count      dw 0
list_started    db 0
file_name       db "NOTES.TXT", 0
                times NAME_BYTES db 0
menu_bar        db "File  Edit  Accessories", 0
pulldowns       db 0FFh, 4, " Open...  ", 0, " Save     ", 0, "..........", 0, " Quit     ", 0
                db 0FFh, 2, " Copy line ", 0, " Paste     ", 0
                db 0FFh, 2
accessory_items times 50 db 0
dlg_title       db "Open a file", 0
files_label     db "Files:", 0
name_label      db "Name:", 0
dlg_help        db "Enter: open   Tab: list or name   Esc: cancel", 0
no_files        db "No .TXT files in this folder.", 0
txt_pattern     db "*.TXT", 0
msg_copied      db "The line is on the clipboard.", 0
msg_pasted      db "Pasted from the clipboard.", 0
msg_saved       db "Saved", 0
msg_not_saved   db "Could not save", 0
msg_opened      db "Opened", 0
msg_not_opened  db "Could not open", 0
name_field      times NAME_BYTES + 1 db 0

        align 16
program_end:
        absolute program_end
dta             resb 128
items           resw MAX_FILES
labels          resb MAX_FILES * NAME_BYTES
document        resb FILE_BYTES
file_buffer     resb FILE_BYTES + 2 * LINES
save_buffer     resb SAVE_BYTES
