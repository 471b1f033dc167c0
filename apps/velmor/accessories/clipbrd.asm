; clipbrd.exe: the clipboard program that comes with the service.
;
; The service starts it as a child program for every clipboard request that
; no host answers (ClipboardRequest, and RunAccessory 1). It fetches the
; client's request (GetClipboardRequest), does the work, leaves its reply
; (SetClipboardReply) and ends. The text is kept in CLIPBRD.TXT beside the
; program, so it lasts from one request to the next.
;
; Requests (BH of the client's ClipboardRequest):
;   1 PutText     DS:SI = text, CX = its length. Reply AL = 0 (2: not kept)
;   2 GetText     ES:DI = buffer, CX = its size: at most CX - 1 bytes and a
;                 zero. Reply AL = 0, DX = bytes copied
;   3 TextLength  Reply AL = 0, DX = the length of the text
;   4 Show        the clipboard in a window until a key (RunAccessory 1
;                 asks for this; so does starting the program by itself)
;   5 Clear       Reply AL = 0
;   other         Reply AL = 1
; The reply's AH is SetClipboardReply's number, its BX 0.

%include "mz.inc"
%include "velmor.inc"
%include "client.inc"

        mz_header 1024, BSS_BYTES

MAX_TEXT        equ 4096
TOP             equ 10              ; the window of Show, in cells
LEFT            equ 10
BOTTOM          equ 30
RIGHT           equ 69
TEXT_COLUMNS    equ RIGHT - LEFT - 3
TEXT_ROWS       equ BOTTOM - TOP - 6
SAVE_PARAGRAPHS equ ((BOTTOM - TOP + 1) * (RIGHT - LEFT + 1) * 32 + 15) / 16

start:
        mov ax, cs
        mov ds, ax
        mov ax, es                  ; the program segment prefix
        mov [psp], ax
        call find_text_file

        service GetClipboardRequest
        mov [cs:req_ax], ax
        mov [cs:req_bx], bx
        mov [cs:req_cx], cx
        mov [cs:req_dx], dx
        mov [cs:req_di], di
        mov [cs:req_si], si
        mov [cs:req_ds], ds
        mov [cs:req_es], es
        mov ax, cs
        mov ds, ax
        mov es, ax

        mov byte [reply_al], 0
        mov word [reply_dx], 0
        mov al, [req_bx + 1]        ; BH: the request
        cmp al, 1
        je .put
        cmp al, 2
        je .get
        cmp al, 3
        je .length
        cmp al, 5
        je .clear
        cmp al, 4
        je .show
        test al, al
        je .show
        mov byte [reply_al], 1
        jmp .reply
.put:   call put_text
        jmp .reply
.get:   call get_text
        jmp .reply
.length:
        call text_length
        jmp .reply
.clear: mov dx, text_file
        dos 41h
        jmp .reply
.show:  call show
.reply: mov al, [reply_al]
        xor bx, bx
        mov dx, [reply_dx]
        service SetClipboardReply
        exit 0

; The text file's path: the program's own path (after the environment's
; strings), its file name replaced by CLIPBRD.TXT.
find_text_file:
        push ds
        mov es, [psp]
        mov ds, [es:2Ch]
        xor si, si
.skip:  lodsb                       ; the strings, up to the empty one
        test al, al
        jnz .skip
        lodsb
        test al, al
        jnz .skip
        add si, 2                   ; the count word before the path
        mov ax, cs
        mov es, ax
        mov di, text_file
        mov bx, di                  ; just past the last backslash
        mov cx, 100
.copy:  lodsb
        stosb
        cmp al, '\'
        jne .not_slash
        mov bx, di
.not_slash:
        test al, al
        loopnz .copy
        pop ds
        mov di, bx
        mov si, text_name
        mov cx, text_name_length
        rep movsb
        ret

put_text:
        mov cx, [req_cx]
        cmp cx, MAX_TEXT
        jbe .fits
        mov cx, MAX_TEXT
.fits:  push cx
        mov dx, text_file
        xor cx, cx
        dos 3Ch                     ; create
        pop cx
        jc .failed
        mov bx, ax
        push ds
        mov dx, [req_si]
        mov ds, [req_ds]
        dos 40h                     ; the client's text, straight from its memory
        pop ds
        dos 3Eh
        ret
.failed:
        mov byte [reply_al], 2
        ret

get_text:
        mov cx, [req_cx]
        jcxz .done
        dec cx                      ; room for the zero
        mov es, [req_es]
        mov di, [req_di]
        mov byte [es:di], 0
        push cx
        mov dx, text_file
        mov ax, 3D00h
        int 21h
        pop cx
        jc .done                    ; no text: nothing copied
        mov bx, ax
        push ds
        mov dx, di
        mov ax, es
        mov ds, ax
        dos 3Fh
        pop ds
        jc .close
        mov [reply_dx], ax
        add di, ax
        mov byte [es:di], 0
.close: dos 3Eh
.done:  mov ax, cs
        mov es, ax
        ret

text_length:
        call read_text
        mov [reply_dx], cx
        ret

; Reads the kept text into `text`; CX = its length (0 without one).
read_text:
        xor cx, cx
        mov dx, text_file
        mov ax, 3D00h
        int 21h
        jc .none
        mov bx, ax
        mov dx, text
        mov cx, MAX_TEXT
        dos 3Fh
        jnc .read
        xor ax, ax
.read:  push ax
        dos 3Eh
        pop cx
.none:  mov [text_bytes], cx
        ret

; The clipboard in a window, with what lay under it saved and put back.
show:
        call read_text
        save_under SAVE_PARAGRAPHS
        titled_window TOP, LEFT, BOTTOM, RIGHT, title

        mov si, text
        mov cx, [text_bytes]
        mov byte [row], TOP + 3
        test cx, cx
        jnz .lines
        mov si, empty
        mov bx, (TOP + 3) * 256 + LEFT + 2
        mov dh, 0
        service DrawString
        jmp .wait
.lines: call show_line
        inc byte [row]
        cmp byte [row], TOP + 3 + TEXT_ROWS
        jae .wait
        test cx, cx
        jnz .lines
.wait:  mov si, footer
        mov bx, (BOTTOM - 2) * 256 + LEFT + 2
        mov dh, 0
        service DrawString
.key:   service ReadEvent
        cmp ax, 0FFFFh
        je .key
        test ax, ax
        jz .key
        mov bx, TOP * 256 + LEFT
        mov cx, BOTTOM * 256 + RIGHT
        service CloseWindow
        free_save_buffer
        ret

; Draws one line of the text at DS:SI (CX bytes left) on row `row`: up to
; its line end, cut at the window's width; SI and CX move past the line.
show_line:
        mov di, line
        xor dx, dx                  ; characters taken
.next:  jcxz .end
        lodsb
        dec cx
        cmp al, 13
        je .next
        cmp al, 10
        je .end
        cmp dx, TEXT_COLUMNS
        jae .next
        mov [di], al
        inc di
        inc dx
        jmp .next
.end:   mov byte [di], 0
        push si
        push cx
        mov si, line
        mov bh, [row]
        mov bl, LEFT + 2
        mov dh, 0
        service DrawString
        pop cx
        pop si
        ret

psp             dw 0
save_segment    dw 0
req_ax          dw 0
req_bx          dw 0
req_cx          dw 0
req_dx          dw 0
req_di          dw 0
req_si          dw 0
req_ds          dw 0
req_es          dw 0
reply_al        db 0
reply_dx        dw 0
text_bytes      dw 0
row             db 0
title           db "Clipboard", 0
empty           db "The clipboard is empty.", 0
footer          db "Press a key to close the clipboard.", 0
text_name       db "CLIPBRD.TXT", 0
text_name_length equ $ - text_name

        mz_end
        absolute mz_image_bytes
text_file       resb 128
line            resb TEXT_COLUMNS + 2
text            resb MAX_TEXT
bss_end:
BSS_BYTES       equ bss_end - mz_image_bytes
